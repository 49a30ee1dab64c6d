#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "app/memo.h"
#include "app/print_bytes.h"
#include "app/printer_message.h"
#include "gfx/gfx.h"
#include "pc/codepage.h"
#include "pc/dosnames.h"
#include "pc/host_link.h"
#include "pc/messages.h"
#include "pc/printer.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/menu/message.h"

namespace {
// A print that worked is noted in the window's title as long as F12's are.
constexpr uint32_t kPrintNoteMs = 3000;

void ToPrinter(std::string_view bytes) {
    pc::printer_write(bytes);
}

// Paths and the spooler's words come from outside, in UTF-8 when not plain
// ASCII: the box shows them in the code page.
std::string InCodePage(const std::string& text) {
    return pc::outside_text(text, pc::charset_setting());
}

// What a message box can show on this screen with its margins and its
// shadow.
bool FitsInABox(std::string_view text) {
    const int room = screenRect.right - screenRect.left - 2 * colours.hMargin - shadowDX;
    return text.size() <= static_cast<std::size_t>(kMenuTextMax) && StringWidth(text) <= room;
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
    const std::string name(templatePath.data(), strnlen(templatePath.data(), templatePath.size()));
    const std::string document = pc::page_to_utf8(pc::upper_name(name), pc::code_page());
    pc::printer_name_jobs(document);
    WriteMemoPrintout(CompanyName(), memoText, ToPrinter);
    // The form feed has ended the job; a job that could not be delivered is
    // reported rather than lost silently.
    if (const auto failure = pc::printer_take_failure()) {
        const pc::PrinterFailure shown{InCodePage(failure->place), InCodePage(failure->reason)};
        VX_message(PrinterMessage(shown, FitsInABox));
    } else if (const auto kept = pc::printer_take_kept()) {
        pc::host_link().title_note(pc::fill(pc::tr("Saved as %s"), {*kept}), kPrintNoteMs);
        const char* home = std::getenv("HOME");
        VX_message(
            SavedMessage(InCodePage(*kept), home != nullptr ? InCodePage(home) : "", FitsInABox));
    } else {
        pc::host_link().title_note(pc::fill(pc::tr("Printed %s"), {document}), kPrintNoteMs);
    }
}
