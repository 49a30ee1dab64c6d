#pragma once
// Where the value of an environment variable the program reads came from,
// so that a message about a bad value names what the user wrote: the
// variable itself, or the settings file's line that filled it.
#include <string>
#include <string_view>

namespace pc {

// The value of variable came from origin ("FILE:LINE: font").
void set_value_origin(std::string_view variable, std::string origin);
// What to name in a message about variable's value: its origin when one was
// set, else the variable's own name.
std::string value_origin(std::string_view variable);

} // namespace pc
