#include "vx/menu/message.h"

void VX_message(std::string_view) {}
void VX_message_with(std::string_view, std::string_view) {}
