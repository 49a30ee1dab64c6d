#pragma once
// Invariant checks for the fuzz targets: a failed one aborts, so libFuzzer
// keeps the input as a crash.
#include <cstdio>
#include <cstdlib>

#define ZK_CHECK(cond)                                                                             \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond);      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
