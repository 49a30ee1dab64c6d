#include <string>

#include "app/memo.h"
#include "app/print_bytes.h"
#include "pc/printer.h"
#include "vx/menu/message.h"

namespace {
void ToPrinter(std::string_view bytes) {
    pc::printer_write(bytes);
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
        VX_message("Printer not ready: " + error);
    }
}
