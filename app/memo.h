#pragma once
// The memo application: its state (template name, company name, the memo
// text), loading a template and filling its blanks, showing the memo in its
// window and printing it.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/memo_text.h"
#include "gfx/rect.h"
#include "pc/share_link.h"

inline constexpr std::size_t kTemplatePathSize = 16;
// The most of a template file that is read: far more than a memo holds even
// as four-byte UTF-8 with long prompts; the bytes past it are not read.
inline constexpr std::size_t kTemplateReadLimit = 4u << 20;
inline constexpr std::size_t kCompanyNameSize = 72;
// The company name's prompt: the field is 26 characters long.
inline constexpr std::string_view kCompanyPrompt = "Company Name              ";

// File name of the template to load (8.3, relative to the current folder).
extern std::array<char, kTemplatePathSize> templatePath;
// The company name typed for the heading, zero-terminated.
extern std::array<char, kCompanyNameSize> companyName;
// The memo text's block; empty until the first load succeeds.
extern MemoBlock memoBuffer;
// The finished memo text (the start of memoBuffer), up to its terminator;
// empty while there is no memo.
extern std::span<const char> memoText;
// The window the memo is shown in, set by OpenMemoWindow.
extern Rect memoWindow;

// Reads the template named by templatePath, asks for the company name and
// every blank, and leaves the memo text in memoBuffer and memoText. A
// template that cannot be opened leaves the current memo as it is.
void LoadMemo();
// The same for a shared link's template; a memo link's company name and
// answers fill it in place of the prompts.
void LoadSharedMemo(const pc::SharedLink& link);
// Clears the memo window (computed for the current screen).
void OpenMemoWindow();
// Draws the heading and the memo text into the memo window.
void ShowMemo();
// Prints the memo, or tells the user there is none.
void PrintMemo();

// x at which text starts when centred between left and right.
int16_t CentreX(std::string_view text, int16_t left, int16_t right);
// The same, for a text width already measured.
int16_t CentreXForWidth(int16_t width, int16_t left, int16_t right);
// n spaces to the printer; none when n is 0 or less.
void PrintSpaces(int16_t n);

// The company name as typed (up to its terminator).
std::string_view CompanyName();
