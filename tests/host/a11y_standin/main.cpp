// The stand-in for at-spi's launcher as a program, for the window check:
// answers ScreenReaderEnabled with true or false on the bus at ADDRESS
// until SIGTERM or SIGINT; prints "ready" once it owns the name.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <string_view>

#include "a11y_standin.h"

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::string_view(argv[2]) != "true" && std::string_view(argv[2]) != "false")) {
        std::fprintf(stderr, "usage: zk_a11y_standin ADDRESS true|false\n");
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    const zk::test::A11yStandIn standIn(argv[1], std::string_view(argv[2]) == "true");
    std::puts("ready");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
