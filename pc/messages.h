#pragma once
// The program's own words in the user's language, through GNU gettext
// (domain "zonkle", catalogues in share/locale). Only messages and character
// types follow the locale: numbers, sorting and every parser keep the C rules.
// A translation is never a format: its placeholders are filled here.
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for xgettext where it is defined, to be looked up where used.
#define N_(text) text

namespace pc {

// Takes LC_MESSAGES and LC_CTYPE from the environment and opens the
// catalogues in folder (empty: message_folder()). Translations arrive as
// UTF-8 whatever the locale's character set. A missing or broken catalogue,
// or a language without one, leaves every text English.
void start_messages(const std::string& folder = {});

// share/locale beside the executable: "../share/locale" from its folder when
// installed, else "share/locale" (the build tree's); empty when neither is.
std::string message_folder();

// The text in the user's language (UTF-8), or the text itself.
const char* tr(const char* text);

// The singular or plural of a text for n, by the language's rules.
const char* trn(const char* singular, const char* plural, unsigned long n);

// text with each "%s" replaced by the next argument and each "%N$s" by the
// Nth; a placeholder without an argument and every other "%" stay as they
// are, and nothing in an argument is read as a placeholder.
std::string fill(std::string_view text, std::initializer_list<std::string_view> args);

// tr(text) in the program's code page when the page holds every one of its
// characters, else the English text; for texts shown on the program's screen.
std::string screen_text(const char* text);

// The system's reason for an error number in English, for texts that stay
// English (strerror follows the locale).
std::string english_error(int error);

} // namespace pc
