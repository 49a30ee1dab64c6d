// The device switches, from the command line (words split at zero bytes)
// or from the METAPARM text, and the program's own reading of the command line.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "check.h"
#include "gfx/devices.h"
#include "main/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool fromMetaparm = data[0] & 1;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> words;
    std::vector<char*> argv;
    gfx::ParseResult r;
    if (fromMetaparm) {
        r = gfx::parse_device_options({}, rest.c_str()); // up to the first zero byte
    } else {
        std::size_t at = 0;
        while (at <= rest.size()) {
            const std::size_t end = std::min(rest.find('\0', at), rest.size());
            words.push_back(rest.substr(at, end - at));
            at = end + 1;
        }
        for (auto& w : words) {
            argv.push_back(w.data());
        }
        r = gfx::parse_device_options(argv, nullptr);
        // The program's own reading of the same words hands on device
        // switches only, each one word.
        const entry::CommandLineParse line = entry::parse_command_line(argv);
        ZK_CHECK(line.line.has_value() == line.error.empty());
        if (line.line) {
            for (const std::string& sw : line.line->deviceSwitches) {
                const std::string_view name = std::string_view(sw).substr(0, sw.find('='));
                ZK_CHECK(gfx::device_switch_kind(name) != gfx::SwitchKind::NotADeviceSwitch);
            }
        }
    }
    ZK_CHECK(r.options.has_value() == r.error.empty());
    if (!r.options) {
        return 0;
    }
    const gfx::DeviceOptions& o = *r.options;
    ZK_CHECK(o.scale >= 0 && o.scale <= 16);
    // A later --input switch wins; the path of an earlier script one stays unused.
    ZK_CHECK(o.input != gfx::Pointing::Script || !o.scriptPath.empty());
    const int16_t cell = gfx::device_font_height(o.displayCode);
    ZK_CHECK(cell == 8 || cell == 14 || cell == 16);
    if (auto info = gfx::device_by_code(o.displayCode)) {
        ZK_CHECK(info->code == o.displayCode && info->width > 0 && info->height > 0);
    }
    return 0;
}
