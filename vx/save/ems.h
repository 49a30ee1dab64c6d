#pragma once
// The window kit's layer over the expanded-memory manager: a presence test,
// one operation per manager function (each issues interrupt 67h with the
// function number in AH), and the status and text of the last failure.
// No operation returns a value of its own: callers test emsStatus or
// VX_ems_failed() after the call.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kEmsErrorTextSize = 80;

// 1 = keep saved screen areas in expanded memory when it is there. Kit start
// replaces it by emsReady.
extern uint8_t useEms;
// 1 when the manager is present and answered the status call with success.
extern uint8_t emsReady;
// AH of the last manager call; 0 = success.
extern uint8_t emsStatus;
// Text of the last failure, zero-terminated; empty after a success or an
// unknown status.
extern char emsErrorText[kEmsErrorTextSize];
extern uint16_t emsPageFrame;   // segment of the page frame
extern uint16_t emsTotalPages;  // at kit start
extern uint16_t emsFreePages;   // at kit start
extern uint8_t emsVersion;      // BCD, major digit in the high nibble
extern uint16_t emsHandleCount; // handles open at kit start, every program's
// Handles open when the kit started using expanded memory; 65535 until then.
extern uint16_t emsBaseHandles;

// 1 when vector 67h points at a segment whose device name (offset 10) is
// "EMMXXXX0", else 0. Issues no manager call and leaves emsStatus alone.
int16_t VX_ems_present();
// Fills emsReady and, when ready, the page counts, page frame, version and
// handle count.
void VX_ems_init();
// Common tail of every manager operation: emsStatus := the returned AH, and
// emsErrorText its text (empty for success or an unknown status).
void VX_ems_check(uint8_t returnedAh);
// 1 when emsStatus is not 0.
int16_t VX_ems_failed();

// One operation per manager function.
void VX_ems_get_status();                                                     // 40h
void VX_ems_page_frame(uint16_t* segment);                                    // 41h: BX
void VX_ems_page_counts(uint16_t* total, uint16_t* free);                     // 42h: DX, BX
void VX_ems_alloc(uint16_t pages, uint16_t* handle);                          // 43h: BX in, DX out
void VX_ems_map(uint8_t physicalPage, uint16_t logicalPage, uint16_t handle); // 44h: AL, BX, DX
void VX_ems_free(uint16_t handle);                                            // 45h: DX
void VX_ems_version(uint8_t* version);                                        // 46h: AL
void VX_ems_save_map(uint16_t handle);                                        // 47h: DX
void VX_ems_restore_map(uint16_t handle);                                     // 48h: DX
void VX_ems_handle_count(uint16_t* count);                                    // 4Bh: BX
void VX_ems_handle_pages(uint16_t handle, uint16_t* pages);                   // 4Ch: DX in, BX out
