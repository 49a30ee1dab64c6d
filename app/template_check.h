#pragma once
// The template checker behind `zonkle --check` and the page's template
// editor. It reads a template through the program's own reader (FillMemo,
// with each blank answered by its own prompt text) and says where the text
// will not come out as its author wrote it, and how the prompt boxes and
// the memo window of every display mode take it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/codepage.h"

enum class CheckSeverity { Error, Warning };

// One finding. line and column point where the problem starts (a blank's
// opening slashes, the first character the code page lacks); a finding about
// the whole file has line 0 and column 0.
struct CheckFinding {
    int line = 0;   // from 1
    int column = 0; // from 1, in characters
    CheckSeverity severity = CheckSeverity::Warning;
    std::string text; // UTF-8, one line
};

// How the template comes out in one display mode.
struct ModeFit {
    int16_t display = 0;   // device code, 1..7
    std::string_view name; // "vga"
    int promptsCut = 0;    // prompts the prompt box shows only in part
    int linesOver = 0;     // lines of the memo below its window; 0 = it fits
};

// Where a blank stands: its first slash, and the place just after the last
// character the reader took for it (the byte after its closing slash; the
// end of the file for a blank never closed).
struct BlankPlace {
    int line = 1;
    int column = 1;
    int endLine = 1;
    int endColumn = 1;
};

inline constexpr std::size_t kDisplayModes = 7;

struct TemplateCheck {
    std::vector<CheckFinding> findings; // in file order; whole-file ones last
    int blanks = 0;
    std::vector<BlankPlace> blankPlaces;        // one a blank, in file order
    std::array<ModeFit, kDisplayModes> modes{}; // by device code, 1 first
    bool hasError() const;
};

struct CheckSettings {
    pc::CodePage page = pc::CodePage::Cp437;
    pc::Charset charset = pc::Charset::Utf8;
    // The display mode the width and height findings are about.
    int16_t display = 4;
};

// Checks a template's bytes as the program would read them (at most the
// first kTemplateReadLimit bytes, like LoadMemo).
TemplateCheck CheckTemplate(std::span<const uint8_t> bytes, const CheckSettings& settings);

// Why bytes cannot be a template at all ("not a text file": more than one
// byte in 32 of those the program reads, up to the first Ctrl+Z, is a
// control character other than NUL, tab, line feed, carriage return and
// form feed); empty when they can be checked.
std::string TemplateRefusal(std::span<const uint8_t> bytes);

// The blanks and the display modes in a few words: "8 blanks, fits every
// display mode", or which modes it does not fit and why.
std::string CheckSummary(const TemplateCheck& check);
