#include "vx/chooser/chooser.h"

void VX_choose_file(const char* /*title*/, const char* /*pattern*/, char* result, int16_t* status) {
    if (result != nullptr) {
        result[0] = '\0';
    }
    *status = -1;
}
