/*
 * Looks up the program's texts through gettext, fills their placeholders and turns translations
 * into code page bytes for the screen. start_messages sets the locale and binds the catalogue
 * domain; until it has run, tr and trn hand back their English arguments. Under Emscripten they do
 * so throughout.
 */
#include "pc/messages.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <system_error>
#include <vector>

#include "pc/codepage.h"

#ifndef __EMSCRIPTEN__
#include <libintl.h>
#endif

namespace pc {

std::string message_folder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // The first folder that exists wins: for /opt/z/bin/prog, /opt/z/share/locale is tried before
    // /opt/z/bin/share/locale.
    for (const char* relative : {"../share/locale", "share/locale"}) {
        const fs::path folder = (exe.parent_path() / relative).lexically_normal();
        if (fs::is_directory(folder, ec))
            return folder.string();
    }
    return {};
}

#ifdef __EMSCRIPTEN__
// The page translates its own controls; the program inside stays English.
void start_messages(const std::string&) {}
const char* tr(const char* text) {
    return text;
}
const char* trn(const char* singular, const char* plural, unsigned long n) {
    return n == 1 ? singular : plural;
}
#else
namespace {
constexpr const char* kDomain = "zonkle";
} // namespace

void start_messages(const std::string& folder) {
    std::setlocale(LC_MESSAGES, "");
    // The C locales name no language; under C.UTF-8 Xlib would write the
    // window's title in a form other X clients cannot read.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (ctype != nullptr && (std::strcmp(ctype, "POSIX") == 0 || std::strcmp(ctype, "C") == 0 ||
                             std::strncmp(ctype, "C.", 2) == 0))
        std::setlocale(LC_CTYPE, "C");
    // With no folder found the domain stays unbound, and gettext searches its built-in default
    // directory.
    const std::string where = folder.empty() ? message_folder() : folder;
    if (!where.empty())
        bindtextdomain(kDomain, where.c_str());
    // Without this gettext would convert translations to the LC_CTYPE character set, and
    // screen_text, which decodes UTF-8, would misread them.
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

const char* tr(const char* text) {
    return dgettext(kDomain, text);
}

const char* trn(const char* singular, const char* plural, unsigned long n) {
    return dngettext(kDomain, singular, plural, n);
}
#endif

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> given(args);
    std::string out;
    // Counts plain "%s" only, so "%2$s %s" with arguments a and b gives "b a".
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // "%s", or "%N$s" with N from 1 to 9.
        std::size_t length = 0;
        std::size_t index = 0;
        // At a final "%" the substr is empty rather than out of range, so the "%" is copied.
        if (text.substr(i + 1, 1) == "s") {
            length = 2;
            index = next++;
        } else if (i + 3 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
                   text[i + 2] == '$' && text[i + 3] == 's') {
            length = 4;
            index = static_cast<std::size_t>(text[i + 1] - '1');
        }
        if (length == 0 || index >= given.size()) {
            out += text[i];
            continue;
        }
        out += given[index];
        // The loop's own ++i takes the last character: "%2$s" advances by 3 here, then 1.
        i += length - 1;
    }
    return out;
}

std::string screen_text(const char* text) {
    const std::string_view shown = tr(text);
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(shown.data()), shown.size());
    std::string page;
    while (!bytes.empty()) {
        const auto c = first_utf8_char(bytes);
        const auto byte = c ? unicode_to_page(c->cp) : std::nullopt;
        // One undecodable or unmappable character gives up the whole translation, so the screen
        // never shows a half-converted text.
        if (!byte)
            return text;
        page += static_cast<char>(*byte);
        bytes = bytes.subspan(c->length);
    }
    return page;
}

std::string english_error(int error) {
    // Created once at the first call and kept for the life of the program.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c == locale_t{})
        return "error " + std::to_string(error);
    return strerror_l(error, c);
}

} // namespace pc
