#pragma once
// The DOS printer device (destination from ZONKLE_PRINTER; see docs).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Writes bytes to the printer stream. A form feed ends the job and delivers
// it.
void printer_write(std::string_view bytes);
void printer_putc(char c);
// Delivers what is pending as a job (also done at exit).
void printer_flush();

// Why a job could not be delivered: the file, folder or program it is about
// (may be empty) and the reason ("Permission denied", "no reader",
// "command failed with status 3").
struct PrinterFailure {
    std::string place;
    std::string reason;
    // "PLACE: REASON", or the reason alone.
    std::string text() const { return place.empty() ? reason : place + ": " + reason; }
};
// The last failure since the previous call, or nothing when every job since
// then was delivered (or none ran). Taking it clears it; a later success
// does not.
std::optional<PrinterFailure> printer_take_failure();
// The file the last job was saved as because no spooler could take it (lp
// missing, or with no default printer) while ZONKLE_PRINTER is unset: a new
// text file in DOCUMENTS/Zonkle Memo/. Taking it clears it.
std::optional<std::string> printer_take_kept();
// The same as text(), empty when there is no failure.
std::string printer_take_error();

// Names the jobs from now on for the spooler (lp -t "Zonkle Memo: NAME.ZK");
// UTF-8, empty for none.
void printer_name_jobs(std::string_view name);

// Where a ZONKLE_PRINTER value sends jobs (unset counts as empty).
struct PrinterDestination {
    enum class Kind {
        Spooler, // empty: lp from PATH, run without a shell; with no lp or no
                 // default printer, a new text file in DOCUMENTS/Zonkle Memo/
        Command, // "|command": target is the command line for /bin/sh
        Folder,  // ends in "/": a new text file in the folder target per job
        Path,    // a file each job is appended to, or an existing folder
    };
    Kind kind = Kind::Spooler;
    std::string target;
};
PrinterDestination printer_destination(std::string_view value);

// A job as a text file for people: the CR of each line end dropped (LF CR
// and CR LF become LF), a final form feed dropped, no spaces or tabs at the
// end of a line, and one LF at the end (none when there is no text).
std::string text_for_people(std::string_view job);

} // namespace pc
