/*
 * Squeezes code page text into one line of UTF-8 and hands it to the host link, as a new utterance
 * or as one that replaces the last. Both ways of speaking go through say_highlight, which counts
 * the utterance and remembers its place; say passes a null place, so the next highlight starts
 * afresh.
 */
#include "pc/speech.h"

#include "pc/codepage.h"
#include "pc/host_link.h"

namespace pc {
namespace {
uint64_t said = 0;
// The list whose highlight the last utterance said; null after other words.
const void* highlightPlace = nullptr;
} // namespace

std::string spoken_line(std::string_view pageText) {
    std::string line;
    line.reserve(pageText.size());
    for (const char c : pageText) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and accents
        // would turn into blanks.
        const bool blank = static_cast<unsigned char>(c) <= ' ' || c == '\x7F';
        if (!blank)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    if (!line.empty() && line.back() == ' ')
        line.pop_back();
    return page_to_utf8(line, code_page());
}

void say(std::string_view pageText) {
    say_highlight(pageText, nullptr);
}

void say_highlight(std::string_view pageText, const void* place) {
    const std::string line = spoken_line(pageText);
    // Wordless text leaves the remembered place alone, so it does not break a run of highlights.
    if (line.empty())
        return;
    ++said;
    const bool replaces = place != nullptr && place == highlightPlace;
    highlightPlace = place;
    if (replaces)
        host_link().say_instead(line);
    else
        host_link().say(line);
}

uint64_t utterances() {
    return said;
}

void name_document(std::string_view pageText) {
    host_link().name_document(spoken_line(pageText));
}

} // namespace pc
