#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/messages.h"

namespace {

struct FillCase {
    const char* text;
    std::vector<std::string> args;
    const char* want;
};

// A translation's placeholders are filled in one pass; nothing else in it,
// nor anything an argument holds, is ever read as a directive.
TEST(MessageFill, PlaceholdersOnly) {
    const std::vector<FillCase> cases = {
        {"Printed %s", {"DRESS.ZK"}, "Printed DRESS.ZK"},
        {"%s and %s", {"a", "b"}, "a and b"},
        {"%2$s before %1$s", {"a", "b"}, "b before a"},
        {"100% sure: %s", {"x"}, "100% sure: x"},
        {"stray %", {}, "stray %"},
        {"%d %n %x %%", {"x"}, "%d %n %x %%"},
        {"no argument: %s %s", {"one"}, "no argument: one %s"},
        {"%9$s", {"a"}, "%9$s"},
        {"%s", {"%s%n%2$s"}, "%s%n%2$s"},
        {"", {"a"}, ""},
    };
    for (const FillCase& c : cases) {
        std::string got;
        switch (c.args.size()) {
        case 0:
            got = pc::fill(c.text, {});
            break;
        case 1:
            got = pc::fill(c.text, {c.args[0]});
            break;
        default:
            got = pc::fill(c.text, {c.args[0], c.args[1]});
            break;
        }
        EXPECT_EQ(got, c.want) << c.text;
    }
}

} // namespace
