#pragma once
// The printout of a memo as the bytes sent to the printer: the heading
// centred on an 80-column line, the body wrapped at 60 columns with a
// five-space indent at each paragraph mark, LF CR line ends and a closing
// form feed.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

inline constexpr std::string_view kMemoTitle = "Inter-Office Memo";

using PrinterSink = std::function<void(std::string_view bytes)>;

// first + (last - first + 1) / 2 - length / 2, in 16-bit arithmetic.
int16_t CentreColumn(std::string_view text, int16_t first, int16_t last);

// n spaces; none when n is 0 or less.
void PrintSpaces(int16_t n, const PrinterSink& out);

// Every byte of the printout, form feed included.
void WriteMemoPrintout(std::string_view companyName, std::span<const char> memoText,
                       const PrinterSink& out);
