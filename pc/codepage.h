#pragma once
// The program's code page, the one-byte character set used everywhere inside,
// and how it meets UTF-8 outside: templates are read from either, printer
// jobs leave as UTF-8. ZONKLE_CHARSET=437 keeps both directions byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

// The DOS code pages the program can work in. Bytes 0 to 127 are ASCII in
// every one (0x01..0x1F and 0x7F show as the pictures of 437).
enum class CodePage : uint16_t {
    Cp437 = 437, // United States, and the default
    Cp737 = 737, // Greek
    Cp850 = 850, // Western Europe
    Cp852 = 852, // Central Europe
    Cp866 = 866, // Cyrillic
};

// The program's code page: ZONKLE_CODEPAGE, read at the first call (unset or
// empty: 437; an unknown value warns once on stderr and gives 437).
CodePage code_page();
// Makes page the program's code page from now on (the start falls back to
// 437 when no font for the page is found; tests choose one).
void set_code_page(CodePage page);

// A ZONKLE_CODEPAGE value: "437", "737", "850", "852", "866", or "auto" for
// the page of the locale; nothing for any other value.
std::optional<CodePage> code_page_named(std::string_view value, std::string_view locale);
// The page for a locale name ("ru_RU.UTF-8"): by its language, 437 for
// every language no other page serves.
CodePage code_page_for_locale(std::string_view locale);
// The locale the environment names for characters: LC_ALL, else LC_CTYPE,
// else LANG (the first that is set and not empty), else "".
std::string locale_from_environment();
// The language of a locale name, lower case: "pt_BR.UTF-8" gives "pt", "C"
// gives "c".
std::string locale_language(std::string_view locale);

// The unicode code point each byte of a page stands for (0 for 0).
std::span<const char16_t, 256> page_characters(CodePage page);
// The same for one byte of the program's page.
char32_t page_unicode(uint8_t byte);

// The byte that stands for a code point in text: ASCII (0..127) is itself,
// anything else one of the upper 128 characters, or none. The picture
// characters of the control bytes are not looked up, so no text ever turns
// into a control byte.
std::optional<uint8_t> unicode_to_page(char32_t cp, CodePage page);
// The same in the program's page.
std::optional<uint8_t> unicode_to_page(char32_t cp);
// The byte of the program's page for a typed or scripted character: none
// for a control character (below U+0020, U+007F) or one the page lacks.
std::optional<uint8_t> printable_to_page(char32_t cp);

// Bytes 0x80..0xFF become the UTF-8 form of their character in the page; all
// others pass unchanged.
std::string page_to_utf8(std::string_view bytes, CodePage page);

// One UTF-8 character at the start of bytes: its code point and length in
// bytes, or nothing when bytes is empty or starts with a malformed or cut
// sequence (the same rules as is_utf8_text).
struct Utf8Char {
    char32_t cp;
    std::size_t length;
};
std::optional<Utf8Char> first_utf8_char(std::span<const uint8_t> bytes);
inline std::optional<Utf8Char> first_utf8_char(std::string_view text) {
    return first_utf8_char(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates,
// code points past U+10FFFF or cut sequences) and hold at least one
// character above ASCII.
bool is_utf8_text(std::span<const uint8_t> bytes);

// Decodes UTF-8 bytes into the page, one byte a character, "?" for
// characters the page lacks and for each malformed byte; a leading BOM is
// dropped.
std::string utf8_to_page(std::span<const uint8_t> bytes, CodePage page);

enum class Charset {
    Utf8, // templates may be UTF-8, printer jobs leave as UTF-8
    Raw,  // everything byte for byte in the program's page
};

// ZONKLE_CHARSET: "437" or "raw" = Raw; unset or empty = Utf8; any other
// value warns once on stderr and counts as unset.
Charset charset_setting();

// A template file's bytes as text of the program's page: decoded when the
// setting allows it and is_utf8_text holds, else the bytes as they are.
std::string template_text(std::span<const uint8_t> bytes, Charset charset);
// The same in a given page.
std::string template_text(std::span<const uint8_t> bytes, Charset charset, CodePage page);

// Words from outside the program (a path, the printer spooler's answer), in
// UTF-8 when not plain ASCII, as text of the program's page: decoded by the
// same rule as a template.
std::string outside_text(std::string_view text, Charset charset);

// A printer job (bytes of the program's page) as it leaves the program under
// the setting.
std::string printer_text(std::string_view job, Charset charset);

} // namespace pc
