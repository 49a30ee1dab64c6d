// A pool that cannot be had leaves the manager out, as with ZONKLE_EMS=off,
// after one line on stderr; the program is not ended by the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pc/ems.h"

namespace {

// Leaves the process with status 0 when the manager is out and interrupt
// 67h answers nothing, as without expanded memory.
[[noreturn]] void install_and_report(rlim_t limit, int resource) {
    const rlimit r{limit, limit};
    ::setrlimit(resource, &r);
    pc::ems_install(512);
    pc::Regs regs;
    regs.ax = 0x4000;
    pc::int86(0x67, regs);
    std::exit(!pc::ems_installed() && regs.ax == 0x4000 ? 0 : 1);
}

TEST(EmsBackingStore, AFileSizeLimitLeavesTheManagerOut) {
    EXPECT_EXIT(install_and_report(1 << 20, RLIMIT_FSIZE), ::testing::ExitedWithCode(0),
                "^zonkle: expanded memory unavailable \\(File too large\\); going on without "
                "it\n$");
}

#if defined(__SANITIZE_ADDRESS__)
#define ZK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_SANITIZED 1
#endif
#endif

TEST(EmsBackingStore, NoMemoryLeavesTheManagerOut) {
#ifdef ZK_SANITIZED
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#else
    // Address space for what is mapped now and 4 MiB more: the 8 MiB pool
    // cannot be mapped.
    std::ifstream status("/proc/self/status");
    rlim_t mapped = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0)
            mapped = std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
    }
    ASSERT_GT(mapped, 0u);
    EXPECT_EXIT(install_and_report(mapped + (4 << 20), RLIMIT_AS), ::testing::ExitedWithCode(0),
                "^zonkle: expanded memory unavailable \\(Cannot allocate memory\\); going on "
                "without it\n$");
#endif
}

} // namespace
