// Script input files: a script that parses gives well-formed steps in line
// order; one that does not names its line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "check.h"
#include "host/script_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
    const host::ScriptParse r = host::parse_script(bytes);
    const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    if (!r.steps) {
        // "LINE: what is wrong", the line one of the file's.
        const std::size_t colon = r.error.find(": ");
        ZK_CHECK(colon != std::string::npos && colon > 0);
        const int line = std::stoi(r.error.substr(0, colon));
        ZK_CHECK(line >= 1 && line <= lines);
        ZK_CHECK(colon + 2 < r.error.size());
        return 0;
    }
    ZK_CHECK(r.error.empty());
    int previous = 1;
    const host::ScriptStep* lastMove = nullptr;
    for (const host::ScriptStep& s : *r.steps) {
        ZK_CHECK(s.line >= previous && s.line <= lines);
        previous = s.line;
        using K = host::ScriptStep::Kind;
        switch (s.kind) {
        case K::Key:
            ZK_CHECK(s.key.ch != 0 || s.key.scan != 0);
            // The key alone has its key and no character.
            ZK_CHECK(!s.key.keyOnly || (s.key.ch == 0 && s.key.scan != 0));
            break;
        case K::Move:
            ZK_CHECK(s.x >= 0 && s.y >= 0);
            // Only a drag moves more than once on a line, 8 pixels a step at most.
            if (lastMove != nullptr && lastMove->line == s.line) {
                ZK_CHECK(std::abs(s.x - lastMove->x) <= 8 && std::abs(s.y - lastMove->y) <= 8);
            }
            lastMove = &s;
            break;
        case K::Press:
        case K::Release:
            ZK_CHECK(s.button == host::kButtonLeft || s.button == host::kButtonMiddle ||
                     s.button == host::kButtonRight);
            break;
        case K::Wait:
            break;
        case K::Shot:
            ZK_CHECK(!s.file.empty());
            ZK_CHECK(s.file.front() != ' ' && s.file.front() != '\t');
            ZK_CHECK(s.file.back() != ' ' && s.file.back() != '\t');
            ZK_CHECK(s.file.find('\n') == std::string::npos);
            break;
        }
    }
    return 0;
}
