#pragma once
// The message box texts for a print job that could not be delivered, and for
// one kept in a file because no printer could take it.
#include <functional>
#include <string>
#include <string_view>

#include "pc/printer.h"

// "Printer not ready: PLACE: REASON" made to pass fits(): the place (a path)
// is shortened in its middle first ("/home/.../memos/out.prn"), then left
// out, and the reason is cut at its end only when no place is left.
std::string PrinterMessage(const pc::PrinterFailure& failure,
                           const std::function<bool(std::string_view)>& fits);

// "Saved as PATH" made to pass fits(), HOME at the path's start written "~"
// and the path shortened in its middle as above.
std::string SavedMessage(std::string_view path, std::string_view home,
                         const std::function<bool(std::string_view)>& fits);
