#pragma once
// `zonkle --check [-v] [FILE.zk...]`: the template checker for authors, one
// GNU-style line a finding ("FILE:LINE:COLUMN: error: TEXT").
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/codepage.h"

namespace entry {

struct CheckRun {
    std::vector<std::string> files; // empty: every *.zk of folder
    bool verbose = false;           // a summary line for every file
    pc::CodePage page = pc::CodePage::Cp437;
    pc::Charset charset = pc::Charset::Utf8;
    int16_t display = 4;
    std::string folder; // with no files: the folder whose *.zk are checked (empty: the current)
};

// Checks the files: findings (and with verbose the summaries) on out, a file
// that cannot be read as "zonkle: FILE: REASON" on err. Returns the exit
// status: 2 when a file could not be read, else 1 when a finding is an
// error, else 0.
int run_check(const CheckRun& run, std::FILE* out, std::FILE* err);

} // namespace entry
