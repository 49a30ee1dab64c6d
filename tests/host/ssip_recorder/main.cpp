// The SSIP stand-in as a program, for the window check: listens on SOCKET,
// appends every record to LOG as a line ("TEXT words" for a message) and
// runs until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <fstream>

#include "ssip_recorder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zk_ssip_recorder SOCKET LOG\n");
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::ofstream log(argv[2], std::ios::app);
    {
        zk::test::SsipRecorder recorder(argv[1], zk::test::SsipRecorder::Manner::Answers,
                                        [&](const std::string& r) { log << r << std::endl; });
        int signal = 0;
        sigwait(&stop, &signal);
    }
    return 0;
}
