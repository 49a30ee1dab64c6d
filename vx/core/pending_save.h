#pragma once
// Temporary: the save stack and EMS interface the kit start and shutdown
// call, declared here until their modules are on main (stubs in
// pending_save_stubs.cpp). Removed once they land.
#if __has_include("vx/save/savestack.h") && __has_include("vx/save/ems.h")
#include "vx/save/ems.h"
#include "vx/save/savestack.h"
#else
#define ZK_PENDING_SAVE_STUBS 1
#include <cstdint>

#include "gfx/rect.h"
extern uint8_t useEms;
extern uint8_t emsReady;
extern uint16_t emsHandleCount;
extern uint16_t emsBaseHandles;
extern int16_t restoreRasterOp;
int16_t VX_ems_present();
void VX_ems_init();
void VX_ems_handle_count(uint16_t* count);
void VX_empty_save_stack();
void VX_push_rect(const Rect& rect, int16_t* status);
void VX_pop_rect(int16_t* status);
#endif
