#pragma once
// The message box text for a print job that could not be delivered.
#include <functional>
#include <string>
#include <string_view>

#include "pc/printer.h"

// "Printer not ready: PLACE: REASON" made to pass fits(): the place (a path)
// is shortened in its middle first ("/home/.../memos/out.prn"), then left
// out, and the reason is cut at its end only when no place is left.
std::string PrinterMessage(const pc::PrinterFailure& failure,
                           const std::function<bool(std::string_view)>& fits);
