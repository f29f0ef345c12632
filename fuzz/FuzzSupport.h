#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

// Shared by the fuzz targets: parsers log every fault they meet, which is expected here and
// would only slow the fuzzer down, so the console is muted once.
namespace fuzzsupport {

inline void Quiet() {
    static bool done = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)done;
}

// A property the readers promise; breaking it is a fault just like a crash.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzzsupport
