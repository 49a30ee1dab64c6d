/*
 * Produces the whole printout as a stream of byte pieces handed to the sink: centred heading,
 * wrapped body, form feed. WriteMemoPrintout tracks the print column itself while ForEachMemoItem
 * feeds it words and paragraph marks.
 */
#include "app/print_bytes.h"

#include <array>

#include "app/memo_text.h"

namespace {
constexpr int16_t kPrintWidth = 60;
constexpr std::string_view kLineEnd = "\n\r";
constexpr std::string_view kParagraph = "\n\r     ";
} // namespace

int16_t CentreColumn(std::string_view text, int16_t first, int16_t last) {
    // For the 17-character memo title between 1 and 80 this gives 1 + 40 - 8 = 33, which the
    // caller prints as spaces.
    const auto half = static_cast<int16_t>((last - first + 1) / 2);
    const auto halfLength = static_cast<uint16_t>(static_cast<uint16_t>(text.size()) / 2u);
    return static_cast<int16_t>(first + half - static_cast<int16_t>(halfLength));
}

void PrintSpaces(int16_t n, const PrinterSink& out) {
    static constexpr std::array<char, 80> blanks = [] {
        std::array<char, 80> a{};
        a.fill(' ');
        return a;
    }();
    while (n > 0) {
        // A count of 200 goes out as 80, 80 and 40.
        const int16_t chunk = n < 80 ? n : int16_t{80};
        out(std::string_view(blanks.data(), static_cast<std::size_t>(chunk)));
        n = static_cast<int16_t>(n - chunk);
    }
}

void WriteMemoPrintout(std::string_view companyName, std::span<const char> memoText,
                       const PrinterSink& out) {
    PrintSpaces(CentreColumn(companyName, 1, 80), out);
    out(companyName);
    out(kLineEnd);
    PrintSpaces(CentreColumn(kMemoTitle, 1, 80), out);
    out(kMemoTitle);
    out(kLineEnd);
    out(kLineEnd);

    int16_t printColumn = 1;
    ForEachMemoItem(memoText, [&](const MemoItem& item) {
        if (item.kind == MemoItem::Kind::Paragraph) {
            out(kParagraph);
            printColumn = 5;
            return true;
        }
        const auto length = static_cast<int16_t>(item.word.size());
        // The trailing space counts too: at column 50 a 9-letter word reaches 60 and stays, a
        // 10-letter one wraps. Longer words than a line are sent whole.
        if (printColumn + length + 1 > kPrintWidth) {
            printColumn = 1;
            out(kLineEnd);
        }
        out(item.word);
        out(" ");
        printColumn = static_cast<int16_t>(printColumn + length + 1);
        return true;
    });
    out("\f");
}
