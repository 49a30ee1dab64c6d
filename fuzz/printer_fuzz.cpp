// The printer's pure steps over outside bytes: the ZONKLE_PRINTER value, a
// job turned into text for people, and the failure message fitted to a box
// (the path from the environment, the reason from the system or a spooler).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/printer_message.h"
#include "check.h"
#include "pc/printer.h"

namespace {

void check_destination(std::string_view value) {
    using K = pc::PrinterDestination::Kind;
    const pc::PrinterDestination d = pc::printer_destination(value);
    switch (d.kind) {
    case K::Spooler:
        ZK_CHECK(value.empty() && d.target.empty());
        break;
    case K::Command:
        ZK_CHECK(!value.empty() && value.front() == '|' && d.target == value.substr(1));
        break;
    case K::Folder:
        ZK_CHECK(!value.empty() && value.front() != '|' && value.back() == '/' &&
                 d.target == value);
        break;
    case K::Path:
        ZK_CHECK(!value.empty() && value.front() != '|' && value.back() != '/' &&
                 d.target == value);
        break;
    }
}

// The bytes that are neither blanks nor line ends.
std::string ink(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

void check_text_for_people(std::string_view job) {
    const std::string text = pc::text_for_people(job);
    std::string_view body = job;
    if (!body.empty() && body.back() == '\f') {
        body.remove_suffix(1);
    }
    // Only blanks, line ends and the final form feed go.
    ZK_CHECK(ink(text) == ink(body));
    ZK_CHECK(text.size() <= body.size() + 1);
    // No line ends in a blank; the text ends with one LF, or is empty.
    ZK_CHECK(text.find(" \n") == std::string::npos && text.find("\t\n") == std::string::npos);
    ZK_CHECK(text.empty() || (text.back() == '\n' && !text.ends_with("\n\n")));
    ZK_CHECK(text != "\n");
}

void check_message(std::size_t room, std::string_view place, std::string_view reason) {
    const auto fits = [room](std::string_view t) { return t.size() <= room; };
    const pc::PrinterFailure failure{std::string(place), std::string(reason)};
    const std::string shown = PrinterMessage(failure, fits);
    ZK_CHECK(fits(shown));
    const std::string prefix = "Printer not ready: ";
    const std::string full = prefix + failure.text();
    if (fits(full)) {
        ZK_CHECK(shown == full);
        return;
    }
    // What is shown is always the start of the message in its shortened form.
    if (place.empty()) {
        ZK_CHECK(full.starts_with(shown));
        return;
    }
    const std::string end = ": " + std::string(reason);
    const std::string shortest = prefix + "..." + end;
    if (!fits(shortest)) {
        ZK_CHECK((prefix + std::string(reason)).starts_with(shown));
        return;
    }
    // The reason is whole; the path keeps a start and an end of itself
    // around the gap.
    ZK_CHECK(shown.starts_with(prefix) && shown.ends_with(end));
    const std::string_view middle =
        std::string_view(shown).substr(prefix.size(), shown.size() - prefix.size() - end.size());
    // The place may hold dots of its own: one "..." must be the gap.
    bool split = false;
    for (std::size_t gap = middle.find("..."); !split && gap != std::string_view::npos;
         gap = middle.find("...", gap + 1)) {
        split = place.starts_with(middle.substr(0, gap)) && place.ends_with(middle.substr(gap + 3));
    }
    ZK_CHECK(split);
    ZK_CHECK(middle.size() - 3 < place.size());
}

} // namespace

// The first byte is the room of the box; the rest is split at the first
// zero byte into a place and a reason, and is also a value and a job.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    check_destination(all);
    check_text_for_people(all);
    const std::size_t zero = all.find('\0');
    const std::string_view place = all.substr(0, zero);
    const std::string_view reason =
        zero == std::string_view::npos ? std::string_view() : all.substr(zero + 1);
    check_message(data[0] % 128, place, reason);
    return 0;
}
