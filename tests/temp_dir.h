#pragma once
// A fresh, empty folder for one test case: under $QM_TEST_TMP (or /tmp), named after the suite,
// the case and the process, so that suites running side by side under ctest never share one.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path FreshTempDir(const std::string& suite, const std::string& name) {
    const char* base = std::getenv("QM_TEST_TMP");
    std::filesystem::path d =
        std::filesystem::path(base ? base : "/tmp") / (suite + "-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace testsupport
