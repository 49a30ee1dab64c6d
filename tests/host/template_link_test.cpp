// The template a page link names: looked up by name or DOS name among the
// folder's templates; a value that is no plain file name is never looked up.
#include <gtest/gtest.h>

#include "host/template_link.h"

using host::find_linked_template;
using Kind = host::LinkedTemplate::Kind;

// The answer carries the file's name as the folder spells it, not as the link does: party.zk finds
// party.ZK. A name without an extension is tried as a .zk file, and QUARTE~1 is the DOS name of
// the long one. Unknown means a proper name that matches no template, even if such a file exists,
// as notes.txt does; both failures leave host empty.
TEST(TemplateLink, NameAliasLetterCaseOrNoExtensionFindTheFile) {
    const std::vector<std::string> hosts = {"Larrow.CUR", "Quarterly review notice.zk", "dress.zk",
                                            "notes.txt", "party.ZK"};
    struct Case {
        const char* value;
        Kind kind;
        const char* host;
    };
    for (const Case c : {
             Case{"dress.zk", Kind::Found, "dress.zk"},
             Case{"DRESS.ZK", Kind::Found, "dress.zk"},
             Case{"dress", Kind::Found, "dress.zk"},
             Case{"party.zk", Kind::Found, "party.ZK"},
             Case{"Quarterly review notice.zk", Kind::Found, "Quarterly review notice.zk"},
             Case{"QUARTE~1.ZK", Kind::Found, "Quarterly review notice.zk"},
             Case{"quarte~1", Kind::Found, "Quarterly review notice.zk"},
             // Files that are not templates, and names not there.
             Case{"Larrow.CUR", Kind::Unknown, ""},
             Case{"notes.txt", Kind::Unknown, ""},
             Case{"nosuch.zk", Kind::Unknown, ""},
             Case{"dress.zk ", Kind::Unknown, ""},
             // Paths and what DOS cannot hold in a name.
             Case{"", Kind::NotName, ""},
             Case{"..", Kind::NotName, ""},
             Case{"../templates/dress.zk", Kind::NotName, ""},
             Case{"sub/dress.zk", Kind::NotName, ""},
             Case{"sub\\dress.zk", Kind::NotName, ""},
             Case{"/memo/dress.zk", Kind::NotName, ""},
             Case{"C:DRESS.ZK", Kind::NotName, ""},
             Case{"dr*.zk", Kind::NotName, ""},
             Case{"dre?s.zk", Kind::NotName, ""},
             Case{".hidden.zk", Kind::NotName, ""},
             Case{"a..zk", Kind::NotName, ""},
             Case{"line\nbreak.zk", Kind::NotName, ""},
         }) {
        // The checks below print only kinds and hosts, so this adds the value that failed.
        SCOPED_TRACE(c.value);
        const auto t = find_linked_template(c.value, hosts);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.host, c.host);
    }
    EXPECT_EQ(find_linked_template(std::string(256, 'a'), hosts).kind, Kind::NotName);
    // The length is given because a view made from the bare literal would end at the zero byte,
    // leaving dress.zk, which is found. The ten characters are the eight of the name, the zero and
    // the x.
    EXPECT_EQ(find_linked_template(std::string_view("dress.zk\0x", 10), hosts).kind, Kind::NotName);
}

TEST(TemplateLink, AnExactNameWinsOverAnotherFileInOtherLetterCase) {
    const std::vector<std::string> hosts = {"DRESS.ZK", "dress.zk"};
    // The other spelling stands first in the list, so a search that took the first match
    // regardless of case would answer DRESS.ZK here.
    EXPECT_EQ(find_linked_template("dress.zk", hosts).host, "dress.zk");
    EXPECT_EQ(find_linked_template("DRESS.ZK", hosts).host, "DRESS.ZK");
}
