#pragma once
// Kit start and shutdown. The metrics it sets are in vx/core/metrics.h.
#include <cstdint>

#include "gfx/rect.h"
#include "vx/core/metrics.h"

// Build-time settings of the kit.
inline constexpr uint8_t loadCursors = 1;  // start the mouse and load the cursor files
inline constexpr int16_t noEmsWarning = 0; // non-zero suppresses the shutdown warning

// Console texts of start-up and shutdown.
inline constexpr const char* kNoDriverText = "\nERROR: MetaShel isnot installed\n";
inline constexpr const char* kBadDeviceFormat =
    "\nERROR, device %d is not supported in this MetaWINDOW version.\n";

// Starts the kit: device selection and display (a refused display prints its
// error and exits with status 1), metrics, colours, the METAFONT font, empty
// pop-up state, the screen cleared to desktopColour, mouse and cursor shapes.
void VX_open(int argc, char** argv);
// The same start without the mouse step; the device step runs only on the
// first start of the process. With useView non-zero, maps the virtual
// coordinates onto view at the end.
void VX_open_view(uint8_t useView, const Rect& view, int argc, char** argv);
// Writes back the screen areas still held in expanded memory, stops the
// mouse and leaves graphics mode (VX_end_graphics).
void VX_close();
// Back to text mode; warns on the console (six lines and two tones) when
// expanded-memory handles are still held, unless NoEMSwarn is "true".
void VX_end_graphics();

// The steps of kit start.
void VX_start_device(int argc, char** argv);
void VX_init_state();
// Makes the font for the program's code page current: the file METAFONT
// names (a PSF1 or PSF2 font, plain or gzip-compressed), else for a page
// other than 437 the console font for the page at the device's line height
// (vx/core/fonts.h), else the built-in font. A METAFONT that cannot be
// used (missing, 64 KiB or larger, not PSF, the wrong shape, a broken unicode
// table, bad gzip data, unpacking past 1 MiB) gives the line
// "zonkle: METAFONT FILE: REASON" on stderr. A page other than 437 with no
// usable font says so on stderr and the program goes on in 437. Then sets
// lineHeight and charWidth from the current font.
void VX_load_font();
void VX_reset_popups();
void VX_clear_screen(int16_t colour);
