#include "vx/menu/prompt.h"

void VX_prompt(std::string_view, std::span<char, kAnswerSize>, std::string_view) {}
void VX_edit_line(int16_t, int16_t, int16_t, int16_t, int16_t, bool, std::span<char, kAnswerSize>,
                  int16_t, int16_t) {}
void VX_place_caret(int16_t, int16_t, int16_t) {}
