// Colour records read over a scheme, straight from bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vx/core/colours.h"

namespace {

// A record whose word w holds base + w.
std::vector<uint8_t> record(int base) {
    // Builds 27 words of two bytes, low byte first, 54 bytes in all. As word w holds base + w, a
    // value read back names the word it came from: with base 100, 102 is word 2.
    std::vector<uint8_t> bytes;
    for (int w = 0; w < 27; ++w) {
        const auto v = static_cast<uint16_t>(base + w);
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

TEST(ColourRecord, WordsGoToTheirRolesInOrder) {
    ColourScheme s;
    const ColourScheme before = s;
    // The return value is the number of bytes taken, here the whole record.
    EXPECT_EQ(VX_read_colour_record(record(100), &s), 54u);
    EXPECT_EQ(s.titleBack, 102);
    EXPECT_EQ(s.buttonText, 103);
    EXPECT_EQ(s.markFill, 104);
    EXPECT_EQ(s.spare1, 105);
    EXPECT_EQ(s.spare6, 110);
    EXPECT_EQ(s.frameColour, 111);
    EXPECT_EQ(s.popupBack, 112);
    EXPECT_EQ(s.popupText, 113);
    // Words 1 and 14 both go to desktopColour. They are stored in order, so 101 is written first
    // and 114 replaces it.
    EXPECT_EQ(s.desktopColour, 114); // word 14 wins over word 1
    EXPECT_EQ(s.titleText, 115);
    EXPECT_EQ(s.spare11, 116);
    EXPECT_EQ(s.hotLetter, 117);
    EXPECT_EQ(s.spare12, 118);
    EXPECT_EQ(s.spare17, 123);
    EXPECT_EQ(s.noticeText, 124);
    EXPECT_EQ(s.spare18, 125);
    EXPECT_EQ(s.shadowColour, 126);
    // Roles the file cannot reach.
    EXPECT_EQ(s.titleGlyph, before.titleGlyph);
    EXPECT_EQ(s.dragOutline, before.dragOutline);
    EXPECT_EQ(s.hMargin, before.hMargin);
    EXPECT_EQ(s.vMargin, before.vMargin);
    EXPECT_EQ(s.spare7, before.spare7);
    EXPECT_EQ(s.spare10, before.spare10);
    EXPECT_EQ(s.frameWidth, before.frameWidth);
    EXPECT_EQ(s.markOutline, before.markOutline);
    EXPECT_EQ(s.buttonFace, before.buttonFace);
    EXPECT_EQ(s.tickColour, before.tickColour);
    EXPECT_EQ(s.caretColour, before.caretColour);
}

TEST(ColourRecord, LittleEndianSignedWords) {
    ColourScheme s;
    std::vector<uint8_t> bytes(54, 0);
    // Word w starts at byte 2 * w, so word 12 is bytes 24 and 25. With the low byte first, 0x34
    // 0x12 reads as 0x1234, and 0xFE 0xFF is 0xFFFE, which is -2 as a signed word.
    bytes[24] = 0x34; // word 12: popupBack
    bytes[25] = 0x12;
    bytes[26] = 0xFE; // word 13: popupText = -2
    bytes[27] = 0xFF;
    VX_read_colour_record(bytes, &s);
    EXPECT_EQ(s.popupBack, 0x1234);
    EXPECT_EQ(s.popupText, -2);
}

TEST(ColourRecord, ShortRecordKeepsTheMissingRoles) {
    // Seven whole words and half of the eighth.
    ColourScheme s;
    const ColourScheme before = s;
    auto bytes = record(200);
    // Words 0 to 6 fill bytes 0 to 13, and byte 14 is the low half of word 7. The half word is not
    // stored, yet its byte counts in the returned 15.
    bytes.resize(15);
    EXPECT_EQ(VX_read_colour_record(bytes, &s), 15u);
    EXPECT_EQ(s.desktopColour, 201); // word 1, not replaced: word 14 is missing
    EXPECT_EQ(s.spare2, 206);
    EXPECT_EQ(s.spare3, before.spare3); // word 7 is cut off
    EXPECT_EQ(s.frameColour, before.frameColour);
    EXPECT_EQ(s.shadowColour, before.shadowColour);
}

TEST(ColourFile, LaterRecordsOverwriteEarlierOnes) {
    std::vector<uint8_t> file = record(10);
    const auto r2 = record(40);
    const auto r3 = record(70);
    file.insert(file.end(), r2.begin(), r2.end());
    file.insert(file.end(), r3.begin(), r3.end());
    file.push_back(0x99); // bytes after the records are not looked at

    struct Case {
        int records;
        int16_t expectPopupBack;
    };
    // popupBack is word 12, so the three records hold 10 + 12 = 22, 40 + 12 = 52 and 70 + 12 = 82.
    // The last record applied decides.
    for (const Case c : {Case{1, 22}, Case{2, 52}, Case{3, 82}}) {
        ColourScheme s;
        VX_apply_colour_file(file, c.records, &s);
        EXPECT_EQ(s.popupBack, c.expectPopupBack) << c.records << " records";
    }

    // A file holding only record 1 leaves its values where later records
    // would go.
    ColourScheme s;
    VX_apply_colour_file(record(10), 3, &s);
    EXPECT_EQ(s.popupBack, 22);
}

TEST(ColourFile, AnyBytesAreSafe) {
    std::vector<uint8_t> bytes;
    // Lengths run from 0 to 199 bytes, past the 162 of three full records, so the data ends at
    // every possible place within them. hMargin has no word in a record and must keep its default
    // of 4 throughout.
    for (int n = 0; n < 200; ++n) {
        ColourScheme s;
        VX_apply_colour_file(bytes, 3, &s);
        EXPECT_EQ(s.hMargin, 4);
        bytes.push_back(static_cast<uint8_t>(n * 37));
    }
}

TEST(ColourScheme, RolesInTableOrder) {
    ColourScheme s;
    // Roles are numbered from 1 to 38, and a number just outside that range gives null.
    EXPECT_EQ(VX_colour_role(&s, 0), nullptr);
    EXPECT_EQ(VX_colour_role(&s, 39), nullptr);
    EXPECT_EQ(VX_colour_role(&s, 1), &s.spare1);
    EXPECT_EQ(VX_colour_role(&s, 8), &s.popupBack);
    EXPECT_EQ(VX_colour_role(&s, 15), &s.hMargin);
    EXPECT_EQ(VX_colour_role(&s, 27), &s.hotLetter);
    EXPECT_EQ(VX_colour_role(&s, 38), &s.caretColour);
    // The size leaves no room for padding or a 39th field, so adding a role stops the build here
    // until the count is changed too.
    static_assert(sizeof(ColourScheme) == 38 * sizeof(int16_t));
}

} // namespace
