/*
 * Turns script text into a flat list of steps, one line at a time. parse_script cuts the text into
 * lines and hands those with content to parse_line, which picks the command by its first word and
 * appends to one shared output list. Bad input is refused by throwing LineError, which
 * parse_script turns into a message with the line number, so a single bad line costs the whole
 * list. The string views passed around point into the caller's bytes, which the result no longer
 * needs.
 */
#include "host/script_parse.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "host/keys.h"
#include "pc/codepage.h"

namespace host {
namespace {

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The words are views into s. A run of blanks separates once: "move  3 4" gives three words, and a
// string of blanks alone gives none.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_blank(s[i]))
            ++i;
        std::size_t j = i;
        while (j < s.size() && !is_blank(s[j]))
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Text shown in a message: printable ASCII as it is, anything else as '?',
// cut to a readable length.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 40))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (s.size() > 40)
        out += "...";
    return out;
}

// Carries the message without a line number; parse_script adds that when it catches it.
struct LineError {
    std::string what;
};

// Accepts digits alone: from_chars takes no sign or blank for an unsigned type, and "12px" fails
// because the end is not reached. Twelve digits cannot overflow uint64_t, and v is compared with
// max before the cast, so the cast loses nothing.
template <typename T> std::optional<T> number(std::string_view s, T max) {
    uint64_t v = 0;
    if (s.empty() || s.size() > 12)
        return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v > static_cast<uint64_t>(max))
        return std::nullopt;
    return static_cast<T>(v);
}

int16_t coordinate(std::string_view s) {
    auto v = number<int16_t>(s, 32767);
    if (!v)
        throw LineError{"'" + shown(s) + "' is not a coordinate (0 to 32767)"};
    return *v;
}

int16_t button(std::string_view s) {
    if (s == "left")
        return kButtonLeft;
    if (s == "middle")
        return kButtonMiddle;
    if (s == "right")
        return kButtonRight;
    throw LineError{"unknown button '" + shown(s) + "' (left, middle or right)"};
}

// The keystroke of one typed character (code page 437 byte).
std::optional<pc::Keystroke> typed(uint8_t ch) {
    if (ch == ' ')
        return pc::translate_key(pc::HostKey::Space, {});
    return pc::translate_key(pc::HostKey::Char, {}, ch);
}

// "K=CH": the physical key on which the US layout types K, and CH, the one
// character the active layout types on it, as the window's host keys would
// give them (a character the code page lacks is the key alone).
std::optional<pc::Keystroke> key_with_character(std::string_view name) {
    // key_name has checked that name is longer than two bytes with '=' second, so both accesses
    // are in range. CH has to be one whole character: "a=xy" fails on the length test.
    const auto code = usage_of_us_char(name[0]);
    const std::string_view text = name.substr(2);
    const auto d = pc::first_utf8_char(text);
    if (!code || !d || d->length != text.size() || d->cp < 0x20 || d->cp == 0x7F)
        return std::nullopt;
    // A new translator for each name keeps one key from influencing the next. The press goes in
    // before its text, and anything but exactly one resulting key refuses the name.
    KeyTranslator keys;
    keys.key_down(KeyEvent{*code, d->cp, {}});
    const std::vector<TextKey> typed = keys.text(text);
    if (typed.size() != 1)
        return std::nullopt;
    return typed[0].stroke;
}

// A key name; a name that is one non-ASCII character is that character.
std::optional<pc::Keystroke> key_name(std::string_view name) {
    // The length test lets "a=" go on to the lookup by name, while "==x" is the key '=' with the
    // character x.
    if (name.size() > 2 && name[1] == '=')
        return key_with_character(name);
    if (auto d = pc::first_utf8_char(name); d && d->cp >= 0x80 && d->length == name.size()) {
        if (auto ch = pc::printable_to_page(d->cp))
            return typed(*ch);
        return std::nullopt;
    }
    return pc::keystroke_by_name(name);
}

// least and most count the arguments, and w[0] is the command, hence the + 1: "move 5" has two
// words where three are needed. w must not be empty.
void expect_count(const std::vector<std::string_view>& w, std::size_t least, std::size_t most,
                  const char* usage) {
    if (w.size() < least + 1)
        throw LineError{std::string(w[0]) + " needs " + usage};
    if (w.size() > most + 1)
        throw LineError{"too much on the line: " + std::string(w[0]) + " takes " + usage};
}

ScriptStep step(ScriptStep::Kind kind, int line) {
    ScriptStep s;
    s.kind = kind;
    s.line = line;
    return s;
}

void add_move(std::vector<ScriptStep>& out, int line, int16_t x, int16_t y) {
    auto s = step(ScriptStep::Kind::Move, line);
    s.x = x;
    s.y = y;
    out.push_back(s);
}

void add_button(std::vector<ScriptStep>& out, int line, ScriptStep::Kind kind, int16_t b) {
    auto s = step(kind, line);
    s.button = b;
    out.push_back(s);
}

// Pointer moves of a drag: at most this many pixels apart on either axis.
constexpr int kDragStep = 8;

// text has to start with a non-blank character, as parse_script arranges: then w[0] exists and
// begins at offset 0, which the substr(4) for type and shot relies on. A line that fails halfway
// may leave steps in out; parse_script discards them.
void parse_line(std::string_view text, int line, std::vector<ScriptStep>& out) {
    const auto w = words(text);
    const std::string_view cmd = w[0];
    using K = ScriptStep::Kind;
    if (cmd == "key") {
        expect_count(w, 1, w.size(), "one or more key names");
        for (std::size_t i = 1; i < w.size(); ++i) {
            auto k = key_name(w[i]);
            if (!k)
                throw LineError{"unknown key name '" + shown(w[i]) + "'"};
            auto s = step(K::Key, line);
            s.key = *k;
            out.push_back(s);
        }
    } else if (cmd == "type") {
        // Everything after the word "type" and one blank, spaces included.
        std::string_view rest = text.substr(4);
        // rest still holds the separating blank, so one byte means no text; "type" followed by two
        // blanks types one space.
        if (rest.size() < 2)
            throw LineError{"type needs the text to type"};
        rest.remove_prefix(1);
        while (!rest.empty()) {
            auto d = pc::first_utf8_char(rest);
            if (!d)
                throw LineError{"type: the text is not valid UTF-8"};
            auto ch = pc::printable_to_page(d->cp);
            std::optional<pc::Keystroke> k = ch ? typed(*ch) : std::nullopt;
            if (!k)
                throw LineError{"type: '" + shown(rest.substr(0, d->length)) + "' cannot be typed"};
            auto s = step(K::Key, line);
            s.key = *k;
            out.push_back(s);
            rest.remove_prefix(d->length);
        }
    } else if (cmd == "move") {
        expect_count(w, 2, 2, "X Y");
        add_move(out, line, coordinate(w[1]), coordinate(w[2]));
    } else if (cmd == "press" || cmd == "release") {
        expect_count(w, 0, 1, "an optional button (left, middle or right)");
        add_button(out, line, cmd == "press" ? K::Press : K::Release,
                   w.size() > 1 ? button(w[1]) : kButtonLeft);
    } else if (cmd == "click") {
        expect_count(w, 2, 3, "X Y and an optional button");
        const int16_t x = coordinate(w[1]), y = coordinate(w[2]);
        const int16_t b = w.size() > 3 ? button(w[3]) : kButtonLeft;
        add_move(out, line, x, y);
        add_button(out, line, K::Press, b);
        add_button(out, line, K::Release, b);
    } else if (cmd == "drag") {
        expect_count(w, 4, 4, "X1 Y1 X2 Y2");
        const int x1 = coordinate(w[1]), y1 = coordinate(w[2]);
        const int x2 = coordinate(w[3]), y2 = coordinate(w[4]);
        add_move(out, line, static_cast<int16_t>(x1), static_cast<int16_t>(y1));
        add_button(out, line, K::Press, kButtonLeft);
        // Coordinates are at most 32767, so n below is at most 4096 and dx * i stays within int.
        const int dx = x2 - x1, dy = y2 - y1;
        const int span = std::max(std::abs(dx), std::abs(dy));
        // Rounds up: a drag from 0 0 to 20 10 has span 20, so n = 27 / 8 = 3 and the moves go to 6
        // 3, 13 6 and 20 10. The last one, i == n, hits the end exactly. A drag of no length still
        // gets one move between press and release.
        const int n = std::max(1, (span + kDragStep - 1) / kDragStep);
        for (int i = 1; i <= n; ++i)
            add_move(out, line, static_cast<int16_t>(x1 + dx * i / n),
                     static_cast<int16_t>(y1 + dy * i / n));
        add_button(out, line, K::Release, kButtonLeft);
    } else if (cmd == "wait") {
        expect_count(w, 1, 1, "a number of milliseconds");
        auto ms = number<uint32_t>(w[1], 0xFFFFFFFFu);
        if (!ms)
            throw LineError{"'" + shown(w[1]) + "' is not a number of milliseconds"};
        auto s = step(K::Wait, line);
        s.ms = *ms;
        out.push_back(s);
    } else if (cmd == "shot") {
        // The line starts with the word "shot": the rest is the file name.
        const std::string_view file = trim(text.substr(4));
        if (file.empty())
            throw LineError{"shot needs a file name"};
        auto s = step(K::Shot, line);
        // A copy, since load_script_steps frees the script's bytes when it returns. Blanks inside
        // the name stay.
        s.file = std::string(file);
        out.push_back(s);
    } else {
        throw LineError{"unknown step '" + shown(cmd) + "'"};
    }
}

} // namespace

ScriptParse parse_script(std::span<const char> bytes) {
    std::string_view all(bytes.data(), bytes.size());
    std::vector<ScriptStep> out;
    int line = 0;
    while (!all.empty()) {
        // Counts skipped lines too, so the number matches the file as an editor displays it.
        ++line;
        const std::size_t nl = all.find('\n');
        std::string_view text = all.substr(0, nl);
        all.remove_prefix(nl == std::string_view::npos ? all.size() : nl + 1);
        // Has to go before parsing, since a carriage return is no blank here and would stay part
        // of the last word.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // Leading blanks go; trailing ones are part of a type line's text.
        while (!text.empty() && is_blank(text.front()))
            text.remove_prefix(1);
        if (text.empty() || text.front() == '#')
            continue;
        try {
            parse_line(text, line, out);
        } catch (const LineError& e) {
            // Drops the steps gathered so far. load_script_steps puts "script:" in front, giving
            // for example "script:3: unknown step 'foo'".
            return {std::nullopt, std::to_string(line) + ": " + e.what};
        }
    }
    return {std::move(out), {}};
}

} // namespace host
