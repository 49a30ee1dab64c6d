#pragma once
// The fonts of kit start: METAFONT's, or the console font of the code page.
#include <cstdint>
#include <string>

#include "pc/codepage.h"

// The console font file for a code page other than 437 at a cell height, as
// Debian's console-setup-linux names it, in /usr/share/consolefonts or the
// folder ZONKLE_CONSOLEFONTS names: ".../CyrSlav-VGA16.psf.gz" for 866 at 16
// rows. Empty for 437.
std::string VX_console_font(pc::CodePage page, int16_t height);
