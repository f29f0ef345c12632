// The stored profile document: read over a new profile, written back, read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    PlayerData p;
    std::vector<std::string> problems;
    bool read = PlayerData::FromJson(text, p, problems);
    fuzzsupport::Require(read || !problems.empty(), "a refused profile says why");
    if (!read) return 0;

    // Whatever was read, the stored form of it reads back whole and is stable.
    std::string written = p.ToJson();
    PlayerData q;
    std::vector<std::string> again;
    fuzzsupport::Require(PlayerData::FromJson(written, q, again), "a written profile reads back");
    fuzzsupport::Require(again.empty(), "a written profile reads back without problems");
    fuzzsupport::Require(q.ToJson() == written, "a written profile reads back unchanged");
    return 0;
}
