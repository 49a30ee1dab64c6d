#pragma once
// A one-way channel of words from the kit and the program down to the host:
// what is in front of the user, said as a screen reader would say it. Text
// goes in as the program's code page and leaves as one line of UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Says the text (bytes of the program's code page); control bytes become
// spaces, runs of blanks one space; nothing is said for text with no word.
void say(std::string_view pageText);
// Says the words of the highlight in one list (place stands for the list:
// any object of its own). Words that follow the same place's with nothing
// said between replace them: a host that speaks may cut those short.
void say_highlight(std::string_view pageText, const void* place);
// How many utterances were said so far.
uint64_t utterances();
// Names the document in the host's title (code page bytes).
void name_document(std::string_view pageText);

// The line say() hands to the host.
std::string spoken_line(std::string_view pageText);

} // namespace pc
