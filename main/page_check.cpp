// The template checker for the page's editor, called from JavaScript as
// zk_check_template(bytes, length, display): the findings as JSON text; and
// zk_template_text, a template as the editor shows it.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "app/template_check.h"
#include "pc/codepage.h"

namespace {

std::string g_checked;

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

} // namespace

// The template's bytes (UTF-8 or the code page's) checked in the program's
// code page for the display mode with that device code (1..7; any other
// means vga). The text stays valid until the next call.
extern "C" __attribute__((used)) const char* zk_check_template(const char* bytes, int length,
                                                               int display) {
    const std::span<const uint8_t> span(
        reinterpret_cast<const uint8_t*>(bytes),
        bytes == nullptr || length < 0 ? 0 : static_cast<std::size_t>(length));
    const std::string refused = TemplateRefusal(span);
    const TemplateCheck check = CheckTemplate(
        span, {pc::code_page(), pc::charset_setting(), static_cast<int16_t>(display)});
    std::string json = "{\"blanks\":" + std::to_string(check.blanks) +
                       ",\"errors\":" + (check.hasError() ? "true" : "false") +
                       ",\"refused\":" + json_string(refused) +
                       ",\"summary\":" + json_string(CheckSummary(check)) + ",\"findings\":[";
    for (std::size_t i = 0; i < check.findings.size(); ++i) {
        const CheckFinding& f = check.findings[i];
        json += (i > 0 ? ",{" : "{");
        json +=
            "\"line\":" + std::to_string(f.line) + ",\"column\":" + std::to_string(f.column) +
            ",\"severity\":" + (f.severity == CheckSeverity::Error ? "\"error\"" : "\"warning\"") +
            ",\"text\":" + json_string(f.text) + "}";
    }
    json += "],\"blankPlaces\":[";
    for (std::size_t i = 0; i < check.blankPlaces.size(); ++i) {
        const BlankPlace& b = check.blankPlaces[i];
        json += (i > 0 ? ",{" : "{");
        json += "\"line\":" + std::to_string(b.line) + ",\"column\":" + std::to_string(b.column) +
                ",\"endLine\":" + std::to_string(b.endLine) +
                ",\"endColumn\":" + std::to_string(b.endColumn) + "}";
    }
    json += "],\"modes\":[";
    for (std::size_t i = 0; i < check.modes.size(); ++i) {
        const ModeFit& m = check.modes[i];
        json += (i > 0 ? ",{" : "{");
        json += "\"display\":" + std::to_string(m.display) + ",\"name\":" + json_string(m.name) +
                ",\"promptsCut\":" + std::to_string(m.promptsCut) +
                ",\"linesOver\":" + std::to_string(m.linesOver) + "}";
    }
    g_checked = json + "]}";
    return g_checked.c_str();
}

// A template's bytes as the program reads them (UTF-8 decoded into its code
// page, else byte for byte), back in UTF-8: the text the page's editor
// shows. Valid until the next call; its length is strlen's.
extern "C" __attribute__((used)) const char* zk_template_text(const char* bytes, int length) {
    const std::span<const uint8_t> span(
        reinterpret_cast<const uint8_t*>(bytes),
        bytes == nullptr || length < 0 ? 0 : static_cast<std::size_t>(length));
    std::string text =
        pc::page_to_utf8(pc::template_text(span, pc::charset_setting()), pc::code_page());
    // A NUL would end the text early; it shows as a gap in the program too.
    std::replace(text.begin(), text.end(), '\0', ' ');
    g_checked = std::move(text);
    return g_checked.c_str();
}
