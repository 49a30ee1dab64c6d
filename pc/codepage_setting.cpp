// Which code page and character set the program works in: ZONKLE_CODEPAGE
// (with the locale for "auto") and ZONKLE_CHARSET.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "pc/codepage.h"
#include "pc/messages.h"

namespace pc {
namespace {

// Settles the code page once and answers from memory afterwards, while the character set is worked
// out from the environment at each call. The first request for the page reads ZONKLE_CODEPAGE, and
// "auto" there leads on to the locale variables, the language cut from them and the table below.
// An unknown value of either setting gives a message on stderr and a default, so callers get a
// usable answer.
struct LanguagePage {
    std::string_view language;
    CodePage page;
};

// Languages written in the letters of a page other than 437.
constexpr std::array<LanguagePage, 16> kLanguagePages{{
    {"ru", CodePage::Cp866},
    {"uk", CodePage::Cp866},
    {"be", CodePage::Cp866},
    {"bg", CodePage::Cp866},
    {"sr", CodePage::Cp866},
    {"mk", CodePage::Cp866},
    {"el", CodePage::Cp737},
    {"pl", CodePage::Cp852},
    {"cs", CodePage::Cp852},
    {"sk", CodePage::Cp852},
    {"hu", CodePage::Cp852},
    {"sl", CodePage::Cp852},
    {"hr", CodePage::Cp852},
    {"ro", CodePage::Cp852},
    {"bs", CodePage::Cp852},
    {"sq", CodePage::Cp852},
}};

CodePage read_code_page() {
    const char* value = std::getenv("ZONKLE_CODEPAGE");
    if (value == nullptr || *value == '\0') {
        return CodePage::Cp437;
    }
    // The locale is fetched even when the value is a plain number; only "auto" makes use of it.
    if (const auto page = code_page_named(value, locale_from_environment())) {
        return *page;
    }
    const std::string line =
        fill(tr("zonkle: ZONKLE_CODEPAGE=%s is not known (use 437, 850, 852, 866, 737 or auto); "
                "using 437"),
             {value});
    std::fprintf(stderr, "%s\n", line.c_str());
    return CodePage::Cp437;
}

// Empty until a page is read or set. A page set before the first request means ZONKLE_CODEPAGE is
// not read and no warning about it appears.
std::optional<CodePage>& chosen_page() {
    static std::optional<CodePage> page;
    return page;
}

} // namespace

CodePage code_page() {
    auto& page = chosen_page();
    if (!page) {
        page = read_code_page();
    }
    return *page;
}

void set_code_page(CodePage page) {
    chosen_page() = page;
}

std::optional<CodePage> code_page_named(std::string_view value, std::string_view locale) {
    if (value == "auto") {
        return code_page_for_locale(locale);
    }
    for (CodePage page :
         {CodePage::Cp437, CodePage::Cp737, CodePage::Cp850, CodePage::Cp852, CodePage::Cp866}) {
        // The whole text must match the digits, so "cp866" or "866 " is not known.
        if (value == std::to_string(static_cast<int>(page))) {
            return page;
        }
    }
    return std::nullopt;
}

// "ru_RU.UTF-8" gives "ru" and so 866; "C", an empty locale or a language not in the table gives
// 437.
CodePage code_page_for_locale(std::string_view locale) {
    const std::string language = locale_language(locale);
    // Serbian is written in Latin letters too.
    if (language == "sr" && locale.ends_with("@latin")) {
        return CodePage::Cp852;
    }
    for (const LanguagePage& l : kLanguagePages) {
        if (l.language == language) {
            return l.page;
        }
    }
    return CodePage::Cp437;
}

std::string locale_from_environment() {
    // The first variable that is set and not empty wins, in the order POSIX gives them.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

std::string locale_language(std::string_view locale) {
    // "sr@latin" is cut to "sr"; with no separator the whole text is kept.
    std::string language(locale.substr(0, locale.find_first_of("_.@")));
    for (char& c : language) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return language;
}

Charset charset_setting() {
    const char* value = std::getenv("ZONKLE_CHARSET");
    if (value == nullptr || *value == '\0') {
        return Charset::Utf8;
    }
    if (std::string_view(value) == "437" || std::string_view(value) == "raw") {
        return Charset::Raw;
    }
    // Holds the last value warned about, so repeated calls print one message until the value
    // changes.
    static std::string warned;
    if (warned != value) {
        warned = value;
        const std::string line =
            fill(tr("zonkle: ZONKLE_CHARSET=%s is not known (use 437 or raw); ignored"), {value});
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return Charset::Utf8;
}

} // namespace pc
