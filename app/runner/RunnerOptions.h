#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

enum class AdsMode { None, Watch, Skip };

// What the quillmarch executable was asked to do.
struct RunnerOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string dataDir;          // empty: the XDG data dir
    std::string documentsDir;     // served as the remote configuration's fetched values
    std::optional<uint64_t> seed;
    AdsMode ads = AdsMode::Watch;
    bool adsGiven = false;
    bool autoplay = false;
    bool randomPlayer = false;    // --autoplay random: a random legal drop each turn
    std::optional<int> levels;    // stop after N finished levels
    std::optional<int> challenge; // play challenge I
    std::string tracePath;
    std::string screenshotPath;   // window: render, write a PNG, exit
    int frames = 120;
    int width = 540, height = 960;
    bool gallery = false;
    bool software = false;        // window: SDL's software renderer, not the GPU
    bool verbose = false;         // print debug lines too
    std::string frameLogPath;     // window: each frame's start and whether it was drawn, written at the end
};

struct ParseResult {
    RunnerOptions options;
    std::string error;  // empty when the command line was understood
};

// Strict: an unknown option, a missing value or a malformed number is an error, never a guess.
ParseResult ParseRunnerOptions(const std::vector<std::string>& args);
std::string RunnerUsage();
const char* ToString(AdsMode m);

}  // namespace runner
