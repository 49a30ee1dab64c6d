#include <string>

#include "app/memo.h"
#include "app/print_bytes.h"
#include "gfx/gfx.h"
#include "pc/printer.h"
#include "vx/core/vx.h"
#include "vx/menu/message.h"

namespace {
void ToPrinter(std::string_view bytes) {
    pc::printer_write(bytes);
}

// The reason may hold a long path: the message is cut to what a message box
// can show on this screen with its margins and its shadow.
std::string FitOnScreen(std::string text) {
    const int room = screenRect.right - screenRect.left - 2 * colours.hMargin - shadowDX;
    while (!text.empty() && StringWidth(text) > room) {
        text.pop_back();
    }
    return text;
}
} // namespace

void PrintSpaces(int16_t n) {
    PrintSpaces(n, ToPrinter);
}

void PrintMemo() {
    if (!memoBuffer) {
        VX_message("Nothing to print");
        VX_message("Choose a Zonkle-Memo file");
        return;
    }
    VX_message("Please make printer ready.");
    WriteMemoPrintout(CompanyName(), memoText, ToPrinter);
    // The form feed has ended the job; a job that could not be delivered is
    // reported rather than lost silently.
    const std::string error = pc::printer_take_error();
    if (!error.empty()) {
        VX_message(FitOnScreen("Printer not ready: " + error));
    }
}
