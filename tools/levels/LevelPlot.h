#pragma once
#include <cstdint>
#include <vector>

namespace levels {

// The difficulty curve of docs/levels.md as a PNG, drawn here so that the page and its
// picture come from the same numbers: the share of random players that lose per main level
// (a line through the levels that can be lost, boss levels marked, runs as dots of their
// own), the mean of each block of ten (steps), and each challenge at
// the rank it is measured against (diamonds). Output is byte-for-byte the same for the same
// numbers, which lets a test keep the committed picture in step with the documents.
class LevelPlot {
public:
    struct Point {
        double lose = 0;     // share of random players that lose, 0..1
        bool boss = false;
        bool greedyLoses = false;
        bool run = false;    // a treasure or girl run: nobody loses it, shown apart from the line
    };
    struct Challenge {
        int rank = 0;        // the main level it is compared with
        double lose = 0;
    };
    static std::vector<uint8_t> Png(const std::vector<Point>& main,
                                    const std::vector<Challenge>& challenges);
};

}  // namespace levels
