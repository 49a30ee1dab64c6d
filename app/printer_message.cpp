#include "app/printer_message.h"

#include <algorithm>

#include "pc/messages.h"

namespace {

constexpr std::string_view kGap = "...";

// What stands between the place and the reason; nothing in a message
// without a reason.
struct Parts {
    std::string_view prefix, separator;
};

std::string Compose(Parts parts, std::string_view place, std::string_view reason) {
    std::string text(parts.prefix);
    if (!place.empty()) {
        text.append(place);
        text.append(parts.separator);
    }
    text.append(reason);
    return text;
}

// The longest end of the place that begins with "/" after `from` and has at
// most `room` characters, as its start; npos when there is none.
std::size_t TailStart(std::string_view place, std::size_t from, std::size_t room) {
    std::size_t start = std::string_view::npos;
    for (std::size_t i = place.size(); i-- > from;) {
        if (place.size() - i > room) {
            break;
        }
        if (place[i] == '/') {
            start = i;
        }
    }
    return start;
}

// The place with its middle replaced by "..." keeping at most keep of its
// characters: whole folder names on both sides where the path has them, the
// first folder kept when there is room ("/home/" + "..." + "/memos/out.prn"),
// else the keep/2 first and the rest last characters.
std::string Shortened(std::string_view place, std::size_t keep) {
    const std::size_t firstSlash = place.find('/', 1);
    for (const std::size_t head : {firstSlash == std::string_view::npos ? 0 : firstSlash + 1,
                                   place.starts_with('/') ? std::size_t{1} : 0}) {
        if (head == 0 || head >= keep) {
            continue;
        }
        const std::size_t tail = TailStart(place, head, keep - head);
        if (tail != std::string_view::npos) {
            return std::string(place.substr(0, head)) + std::string(kGap) +
                   std::string(place.substr(tail));
        }
    }
    const std::size_t first = keep / 2;
    return std::string(place.substr(0, first)) + std::string(kGap) +
           std::string(place.substr(place.size() - (keep - first)));
}

// PREFIX PLACE SEPARATOR REASON made to pass fits (see PrinterMessage).
std::string FittedMessage(Parts prefix, std::string_view place, std::string_view reason,
                          const std::function<bool(std::string_view)>& fits) {
    // The longest start of a text that fits (a shorter start fits whenever
    // a longer one does).
    const auto fitting_start = [&](std::string_view text) {
        std::size_t low = 0, high = text.size();
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            if (fits(text.substr(0, mid))) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return std::string(text.substr(0, low));
    };
    const std::string full = Compose(prefix, place, reason);
    if (fits(full)) {
        return full;
    }
    if (place.empty()) {
        return fitting_start(full);
    }
    // No shortened place keeps more characters than the whole text can show.
    const std::size_t most = std::min(place.size() - 1, fitting_start(full).size());
    for (std::size_t keep = most; keep > 0; --keep) {
        std::string text = Compose(prefix, Shortened(place, keep), reason);
        if (fits(text)) {
            return text;
        }
    }
    // On a narrow screen the reason goes before any trace of the place.
    std::string gapOnly = Compose(prefix, kGap, reason);
    if (fits(gapOnly)) {
        return gapOnly;
    }
    return fitting_start(Compose(prefix, {}, reason));
}

} // namespace

std::string PrinterMessage(const pc::PrinterFailure& failure,
                           const std::function<bool(std::string_view)>& fits) {
    return FittedMessage({"Printer not ready: ", ": "}, failure.place, failure.reason, fits);
}

std::string SavedMessage(std::string_view path, std::string_view home,
                         const std::function<bool(std::string_view)>& fits) {
    while (home.size() > 1 && home.ends_with('/')) {
        home.remove_suffix(1);
    }
    std::string shown(path);
    if (home.size() > 1 && path.starts_with(home) && path.size() > home.size() &&
        path[home.size()] == '/') {
        shown = "~" + std::string(path.substr(home.size()));
    }
    // The words around the path, in the user's language when the page has
    // their letters; the path is shortened as the printer's place is.
    const std::string words = pc::screen_text("Saved as %s");
    const std::size_t at = words.find("%s");
    if (at == std::string::npos) {
        return FittedMessage({words, ""}, shown, {}, fits);
    }
    return FittedMessage({std::string_view(words).substr(0, at), ""}, shown, words.substr(at + 2),
                         fits);
}
