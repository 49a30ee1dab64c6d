// Temporary stand-ins until the save stack and EMS modules are on main.
#include "vx/core/pending_save.h"

#ifdef ZK_PENDING_SAVE_STUBS
uint8_t useEms = 1;
uint8_t emsReady = 0;
uint16_t emsHandleCount = 0;
uint16_t emsBaseHandles = 65535;
int16_t restoreRasterOp = 0;
int16_t VX_ems_present() {
    return 0;
}
void VX_ems_init() {
    emsReady = 0;
}
void VX_ems_handle_count(uint16_t* count) {
    *count = 0;
}
void VX_empty_save_stack() {}
void VX_push_rect(const Rect&, int16_t* status) {
    *status = 0;
}
void VX_pop_rect(int16_t* status) {
    *status = -10;
}
#endif
