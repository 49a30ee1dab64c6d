#pragma once
// The DOS printer device (destination from ZONKLE_PRINTER; see docs).
#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// Writes code page 437 bytes to the printer stream (a job leaves in the
// outside character set, see pc/codepage.h). A form feed ends the job
// and delivers it.
void printer_write(std::string_view bytes);
void printer_putc(char c);
// Delivers what is pending as a job (also done at exit).
void printer_flush();
// Why a job could not be delivered ("lp not found", "command failed with
// status 3", "cannot write /x/y: Permission denied"), or empty when every job
// since the last call was delivered (or none ran). Reading it clears it; a
// later success does not.
std::string printer_take_error();

} // namespace pc
