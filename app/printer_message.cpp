#include "app/printer_message.h"

#include <algorithm>

namespace {

constexpr std::string_view kPrefix = "Printer not ready: ";
constexpr std::string_view kGap = "...";

std::string Compose(std::string_view place, std::string_view reason) {
    std::string text(kPrefix);
    if (!place.empty()) {
        text.append(place);
        text.append(": ");
    }
    text.append(reason);
    return text;
}

// The place with its middle replaced by "..." keeping at most keep of its
// characters: whole folder names on both sides where the path has them
// ("/home/" + "..." + "/memos/out.prn"), else the keep/2 first and the rest
// last characters.
std::string Shortened(std::string_view place, std::size_t keep) {
    std::size_t tail = std::string_view::npos;
    for (std::size_t i = place.size(); i-- > 1;) {
        if (place[i] == '/' && place.size() - i < keep) {
            tail = i;
        }
    }
    if (tail != std::string_view::npos) {
        const std::size_t room = keep - (place.size() - tail);
        const std::size_t head = place.substr(0, std::min(room, tail)).rfind('/');
        if (head != std::string_view::npos && head + 1 <= room) {
            return std::string(place.substr(0, head + 1)) + std::string(kGap) +
                   std::string(place.substr(tail));
        }
    }
    const std::size_t first = keep / 2;
    return std::string(place.substr(0, first)) + std::string(kGap) +
           std::string(place.substr(place.size() - (keep - first)));
}

} // namespace

std::string PrinterMessage(const pc::PrinterFailure& failure,
                           const std::function<bool(std::string_view)>& fits) {
    const std::string_view place = failure.place;
    std::string text = Compose(place, failure.reason);
    if (fits(text) || place.empty()) {
        while (!text.empty() && !fits(text)) {
            text.pop_back();
        }
        return text;
    }
    for (std::size_t keep = place.size() - 1; keep > 0; --keep) {
        text = Compose(Shortened(place, keep), failure.reason);
        if (fits(text)) {
            return text;
        }
    }
    text = Compose(kGap, failure.reason);
    while (!text.empty() && !fits(text)) {
        text.pop_back();
    }
    return text;
}
