#pragma once
// The message box: a titled pull-down centred across the screen whose title
// is the message and whose one item is "(enter or mouse button)".
#include <string_view>

// Shows text (cut at 79 characters) and waits for the acknowledgement. The
// screen and the SaveStack are as before when it returns, the closing key is
// consumed and the left button is up.
void VX_message(std::string_view text);
// Joins prefix and suffix into one text of at most 79 characters and shows it.
void VX_message_with(std::string_view prefix, std::string_view suffix);
