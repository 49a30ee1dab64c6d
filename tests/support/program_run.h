#pragma once
// Runs a shell command (the zonkle executable, as a user would start it) in a
// test's folder and reads back its exit status and output.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace zk::test {

struct Outcome {
    int status = -1; // -1 when the command did not exit normally
    std::string out, err;
};

// Runs command from dir with no input, its output and errors going to
// out.txt and err.txt there.
inline Outcome run_in(const TempFolder& dir, const std::string& command) {
    const std::string cmd =
        "cd '" + dir.path().string() + "' && " + command + " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = dir.read("out.txt");
    o.err = dir.read("err.txt");
    return o;
}

} // namespace zk::test
