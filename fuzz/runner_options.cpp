// The quillmarch command line: the input is split on NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/RunnerOptions.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    std::vector<std::string> args;
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(static_cast<char>(data[i]));
        }
    }
    // The piece after the last NUL counts even when empty, so "a" followed by NUL gives "a" and
    // "". Only zero-length input produces an empty argument list.
    if (size) args.push_back(cur);
    auto r = runner::ParseRunnerOptions(args);
    // The ranges are checked only for accepted command lines; a refused one just has to return
    // without crashing. The level count and challenge index are optional, so their absence passes
    // too.
    if (r.error.empty()) {
        const auto& o = r.options;
        fuzzsupport::Require(!o.levels || *o.levels >= 0, "a level count is never negative");
        fuzzsupport::Require(!o.challenge || *o.challenge >= 0, "a challenge index is never negative");
        fuzzsupport::Require(o.width > 0 && o.height > 0, "a window has a size");
        fuzzsupport::Require(o.frames >= 0, "a frame count is never negative");
        fuzzsupport::Require(std::string(runner::ToString(o.ads)).size() > 0, "an ads mode has a name");
    }
    return 0;
}
