// What the page asks of the program's own code: the memo as the desktop's
// folder destination writes it, and the template a link names.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "host/template_link.h"
#include "pc/host_link.h"
#include "pc/printer.h"

namespace {

std::string g_answer;

// The working folder's regular files that are not hidden, in directory order.
std::vector<std::string> folder_files() {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        struct stat st {};
        if (!name.empty() && name[0] != '.' && ::stat(name.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

extern "C" {

// A print job as it left for the printer, as the text file of the folder
// destination; the bytes stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zk_memo_text(const char* job, int length) {
    g_answer =
        pc::text_for_people(std::string_view(job, static_cast<std::size_t>(std::max(length, 0))));
    return g_answer.data();
}

EMSCRIPTEN_KEEPALIVE int zk_memo_text_size() {
    return static_cast<int>(g_answer.size());
}

// The folder destination's file name for a job printed now, without ".txt".
EMSCRIPTEN_KEEPALIVE const char* zk_memo_file_stem() {
    const auto now = static_cast<std::time_t>(pc::host_link().calendar_time());
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "memo-%Y%m%d-%H%M%S", &local);
    g_answer = stamp;
    return g_answer.c_str();
}

// The file of the working folder that ?template=value names: its name, ""
// when there is none, "/" when the value is no file name at all. The value
// comes with its length in bytes, so a NUL in it is judged, not cut at.
EMSCRIPTEN_KEEPALIVE const char* zk_linked_template(const char* value, int length) {
    const host::LinkedTemplate t = host::find_linked_template(
        std::string_view(value, static_cast<std::size_t>(std::max(0, length))), folder_files());
    using K = host::LinkedTemplate::Kind;
    g_answer = t.kind == K::Found ? t.host : t.kind == K::NotName ? "/" : "";
    return g_answer.c_str();
}

} // extern "C"
