// The short aliases of host names that are not 8.3 names, frozen: a listing,
// the chooser and any file a user opened by its alias rely on every name
// keeping the alias it has always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dos_find.h"
#include "pc/codepage.h"
#include "pc/dosfiles.h"
#include "pc/dosnames.h"
#include "support/temp_folder.h"

namespace {

using pc_test::find_all;
using zk::test::TempFolder;

// A folder's host names in directory order (sorted byte by byte) with their
// DOS names: stems that clash at every width up to two digits, within a stem
// and across stems that share a prefix (QUARTE / QUARTZ share QUART~NN), real
// 8.3 names that look like aliases, names differing only in case, several
// extensions, empty and non-ASCII bases, names without an extension.
const std::pair<const char*, const char*> kClashFolder[] = {
    {" .zk", "_~1.ZK"},
    {"+.zk", "_~2.ZK"},
    {"DELTA.ZK", "DELTA.ZK"},
    {"Delta.zk", "DELTA~1.ZK"},
    {"OFFICE~3.ZK", "OFFICE~3.ZK"},
    {"OFFIC~11.ZK", "OFFIC~11.ZK"},
    {"Offer letter.zk", "OFFERL~1.ZK"},
    {"Office memo 1.zk", "OFFICE~1.ZK"},
    {"Office memo 10.zk", "OFFICE~2.ZK"},
    {"Office memo 11.zk", "OFFICE~4.ZK"},
    {"Office memo 12.zk", "OFFICE~5.ZK"},
    {"Office memo 2.zk", "OFFICE~6.ZK"},
    {"Office memo 3.zk", "OFFICE~7.ZK"},
    {"Office memo 4.zk", "OFFICE~8.ZK"},
    {"Office memo 5.zk", "OFFICE~9.ZK"},
    {"Office memo 6.zk", "OFFIC~10.ZK"},
    {"Office memo 7.zk", "OFFIC~12.ZK"},
    {"Office memo 8.zk", "OFFIC~13.ZK"},
    {"Office memo 9.zk", "OFFIC~14.ZK"},
    {"Office party 1.zk", "OFFIC~15.ZK"},
    {"Office party 2.zk", "OFFIC~16.ZK"},
    {"Office party 3.zk", "OFFIC~17.ZK"},
    {"Office party 4.zk", "OFFIC~18.ZK"},
    {"Officer notes.txt", "OFFICE~1.TXT"},
    {"Officer rota.txt", "OFFICE~2.TXT"},
    {"QUART~10.ZK", "QUART~10.ZK"},
    {"Quarterly 1.zk", "QUARTE~1.ZK"},
    {"Quarterly 10.zk", "QUARTE~2.ZK"},
    {"Quarterly 11.zk", "QUARTE~3.ZK"},
    {"Quarterly 2.zk", "QUARTE~4.ZK"},
    {"Quarterly 3.zk", "QUARTE~5.ZK"},
    {"Quarterly 4.zk", "QUARTE~6.ZK"},
    {"Quarterly 5.zk", "QUARTE~7.ZK"},
    {"Quarterly 6.zk", "QUARTE~8.ZK"},
    {"Quarterly 7.zk", "QUARTE~9.ZK"},
    {"Quarterly 8.zk", "QUART~11.ZK"},
    {"Quarterly 9.zk", "QUART~12.ZK"},
    {"Quartz 1.zk", "QUARTZ~1.ZK"},
    {"Quartz 10.zk", "QUARTZ~2.ZK"},
    {"Quartz 11.zk", "QUARTZ~3.ZK"},
    {"Quartz 2.zk", "QUARTZ~4.ZK"},
    {"Quartz 3.zk", "QUARTZ~5.ZK"},
    {"Quartz 4.zk", "QUARTZ~6.ZK"},
    {"Quartz 5.zk", "QUARTZ~7.ZK"},
    {"Quartz 6.zk", "QUARTZ~8.ZK"},
    {"Quartz 7.zk", "QUARTZ~9.ZK"},
    {"Quartz 8.zk", "QUART~13.ZK"},
    {"Quartz 9.zk", "QUART~14.ZK"},
    {"README first", "README~1"},
    {"REPORT.zk", "REPORT.ZK"},
    {"Report 2023 final.doc.zk", "REPORT~1.ZK"},
    {"Report.ZK", "REPORT~2.ZK"},
    {"a.b.c.d", "ABC~1.D"},
    {"abc.def", "ABC.DEF"},
    {"abc.defg", "ABC~1.DEF"},
    {"delta.ZK", "DELTA~2.ZK"},
    {"my.file.name.zk", "MYFILE~1.ZK"},
    {"name", "NAME"},
    {"name.", "NAME~1"},
    {"office~12.zk", "OFFIC~19.ZK"},
    {"quartz.zk", "QUARTZ.ZK"},
    {"report draft.zk", "REPORT~3.ZK"},
    {"x.yzwv", "X~1.YZW"},
    {"\xC3\x91u.zk", "\xA5U~1.ZK"},
    {"\xC3\xB1"
     "and\xC3\xBA.zk",
     "\xA5"
     "ANDU~1.ZK"},
};

std::string content_of(const std::string& dos_name) {
    auto f = pc::DosFile::open(dos_name.c_str(), pc::OpenMode::Binary);
    std::string out;
    for (int c = f ? f->getc() : -1; c >= 0; c = f->getc())
        out += static_cast<char>(c);
    return out;
}

TEST(FrozenAliases, AFolderOfClashingLongNamesKeepsEveryAlias) {
    TempFolder dir;
    // Made in the reverse of directory order: the order of making must not matter.
    for (auto it = std::rbegin(kClashFolder); it != std::rend(kClashFolder); ++it)
        dir.write(it->first, it->first);
    std::vector<std::string> hosts, expected;
    for (const auto& [host, dos] : kClashFolder) {
        hosts.push_back(host);
        expected.push_back(dos);
    }
    EXPECT_EQ(pc::assign_dos_names(hosts), expected);
    EXPECT_EQ(find_all(dir.prefix() + "*.*"), expected);
    for (const auto& [host, dos] : kClashFolder)
        EXPECT_EQ(content_of(dir.prefix() + dos), host) << dos;
}

// Families of stems that reach four-digit numbers and share their shorter
// prefixes (BUDG~NNN, BUD~NNNN) with squatting 8.3 names among them.
std::vector<std::string> budget_family() {
    std::vector<std::string> h;
    for (int n = 1; n <= 1200; ++n)
        h.push_back("Budget line " + std::to_string(n) + ".zk");
    for (int n = 1; n <= 150; ++n)
        h.push_back("Budgie " + std::to_string(n) + ".zk");
    for (int n = 1; n <= 300; ++n)
        h.push_back("Buddy " + std::to_string(n) + ".zk");
    for (int n = 1; n <= 40; ++n)
        h.push_back("Budget line " + std::to_string(n) + ".txt");
    for (const char* m :
         {"BUDG~105.ZK", "BUD~1001.ZK", "BUDGE~50.ZK", "budget.zk", "BUDGET.ZK", "Budget.Zk"})
        h.push_back(m);
    std::sort(h.begin(), h.end());
    return h;
}

uint64_t fnv1a(const std::vector<std::string>& names) {
    uint64_t h = 0xCBF29CE484222325u;
    for (const std::string& n : names) {
        for (char c : n + '\n')
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    }
    return h;
}

TEST(FrozenAliases, FamiliesOfStemsUpToFourDigitsKeepEveryAlias) {
    const std::vector<std::string> hosts = budget_family();
    const std::vector<std::string> dos = pc::assign_dos_names(hosts);
    ASSERT_EQ(dos.size(), 1696u);
    // Every alias of the 1,696, as one digest, and a few where the width changes.
    EXPECT_EQ(fnv1a(dos), 0xF828458424FC7356u);
    const std::pair<const char*, const char*> samples[] = {
        {"BUDGET.ZK", "BUDGET.ZK"},
        {"Budget.Zk", "BUD~1204.ZK"},
        {"budget.zk", "BUD~1256.ZK"},
        {"Budget line 1.txt", "BUDGET~1.TXT"},
        {"Budget line 40.txt", "BUDGE~35.TXT"},
        {"Budget line 1072.zk", "BUDGE~84.ZK"},
        {"Budget line 1159.zk", "BUDG~181.ZK"},
        {"Budget line 832.zk", "BUD~1019.ZK"},
        {"Budgie 105.zk", "BUDGIE~8.ZK"},
        {"Budgie 107.zk", "BUDGI~10.ZK"},
        {"Budgie 58.zk", "BUD~1210.ZK"},
        {"Buddy 1.zk", "BUDDY1~1.ZK"},
        {"Buddy 189.zk", "BUDD~100.ZK"},
        {"Buddy 88.zk", "BUDD~225.ZK"},
    };
    for (const auto& [host, alias] : samples) {
        const auto at = std::find(hosts.begin(), hosts.end(), host) - hosts.begin();
        ASSERT_LT(at, static_cast<std::ptrdiff_t>(hosts.size())) << host;
        EXPECT_EQ(dos[static_cast<size_t>(at)], alias) << host;
    }
}

std::vector<std::string> one_stem(int count) {
    std::vector<std::string> hosts;
    for (int n = 0; n < count; ++n)
        hosts.push_back("long file name " + std::to_string(n) + ".zk");
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

TEST(AliasLimits, AHundredThousandNamesOfOneStemGetDistinctAliases) {
    const std::vector<std::string> dos = pc::assign_dos_names(one_stem(100'000));
    const std::pair<size_t, const char*> samples[] = {
        {0, "LONGFI~1.ZK"},      {8, "LONGFI~9.ZK"},      {9, "LONGF~10.ZK"},
        {99, "LONG~100.ZK"},     {999, "LON~1000.ZK"},    {9'999, "LO~10000.ZK"},
        {99'998, "LO~99999.ZK"}, {99'999, "L~100000.ZK"},
    };
    for (const auto& [at, alias] : samples)
        EXPECT_EQ(dos[at], alias) << at;
    EXPECT_EQ(std::count(dos.begin(), dos.end(), std::string()), 0);
    EXPECT_EQ(std::unordered_set<std::string>(dos.begin(), dos.end()).size(), dos.size());
}

TEST(AliasLimits, PastTheHighestNumberANameIsLeftOut) {
    const pc::AliasStem stem = pc::alias_stem("long file name.zk");
    EXPECT_EQ(stem.basis, "LONGFI"); // no more is ever used
    EXPECT_EQ(stem.ext, "ZK");
    const std::pair<uint32_t, const char*> numbered[] = {
        {1, "LONGFI~1.ZK"},         {999'999, "L~999999.ZK"}, {1'000'000, "~1000000.ZK"},
        {9'999'999, "~9999999.ZK"}, {10'000'000, ""},         {0, ""},
    };
    for (const auto& [n, alias] : numbered)
        EXPECT_EQ(pc::numbered_alias(stem, n), alias) << n;
    EXPECT_EQ(pc::numbered_alias(pc::alias_stem("README first"), 12), "READM~12");

    // With numbers up to 12 only: a real name takes one of them, three
    // names of the stem find none left, another stem is not held up.
    std::vector<std::string> hosts = one_stem(15);
    hosts.push_back("LONGF~11.ZK");
    hosts.push_back("other long name.zk");
    std::sort(hosts.begin(), hosts.end());
    const std::vector<std::string> dos = pc::assign_dos_names(hosts, 12);
    std::vector<std::string> given;
    for (const std::string& d : dos)
        given.push_back(d.empty() ? "-" : d);
    EXPECT_EQ(given, (std::vector<std::string>{
                         "LONGF~11.ZK", "LONGFI~1.ZK", "LONGFI~2.ZK", "LONGFI~3.ZK", "LONGFI~4.ZK",
                         "LONGFI~5.ZK", "LONGFI~6.ZK", "LONGFI~7.ZK", "LONGFI~8.ZK", "LONGFI~9.ZK",
                         "LONGF~10.ZK", "LONGF~12.ZK", "-", "-", "-", "-", "OTHERL~1.ZK"}));
}

} // namespace

// Letters above ASCII take their form in the program's code page, "_" where
// the page has none.
TEST(AliasLetters, FollowTheCodePage) {
    struct Case {
        pc::CodePage page;
        const char* host;
        const char* basis;
    };
    const Case cases[] = {
        {pc::CodePage::Cp437, "Caf\u00E9 \u00E0 la",
         "CAF\x90"
         "AL"},
        {pc::CodePage::Cp437, "\u00DF\u00E6\u00F1", "\xE1\x92\xA5"},
        {pc::CodePage::Cp437, "\u0141\u00F3d\u017A \u03B1\u0416", "_OD_\xE0_"},
        {pc::CodePage::Cp852, "\u0141\u00F3d\u017A",
         "\x9D\xE0"
         "D\x8D"},
        {pc::CodePage::Cp866, "\u043E\u0442\u0447\u0451\u0442 \u00E9", "\x8E\x92\x97\xF0\x92_"},
        {pc::CodePage::Cp737, "\u03AC\u03C2\u03C9", "\xEA\x91\x97"},
        {pc::CodePage::Cp850, "\u00FF\u00E2\u0131", "Y\xB6I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        pc::set_code_page(c.page);
        EXPECT_EQ(pc::alias_stem(c.host).basis, c.basis);
    }
    pc::set_code_page(pc::CodePage::Cp437);
}
