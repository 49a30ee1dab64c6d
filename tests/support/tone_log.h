#pragma once
// Points the speaker's tone log (ZONKLE_TONE_LOG) at a fresh file of its own
// for the object's life, so tests running side by side never share a log.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace zk::test {

class ToneLog {
  public:
    ToneLog() : dir_("zk-tones"), path_(dir_ / "tones.log") {
        ::setenv("ZONKLE_TONE_LOG", path_.c_str(), 1);
    }
    ~ToneLog() { stop(); }
    ToneLog(const ToneLog&) = delete;
    ToneLog& operator=(const ToneLog&) = delete;

    // No more tones are logged (what was logged stays readable).
    void stop() { ::unsetenv("ZONKLE_TONE_LOG"); }
    // "FREQ MS" lines of the tones that ended so far.
    std::string text() const { return read_file(path_); }
    // Whether any tone was logged at all (the file is made at the first one).
    bool written() const { return std::filesystem::exists(path_); }

  private:
    TempFolder dir_;
    std::filesystem::path path_;
};

} // namespace zk::test
