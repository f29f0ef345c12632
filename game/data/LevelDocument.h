#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "game/data/LevelData.h"

// A "Level" or "LevelChallenge" document: a JSON array of level records.
//
// Reading is lenient per member (a missing member keeps its default, unknown members are
// ignored) and reports every member of the wrong type, so one bad record never hides the
// others and positions in the list stay those of the document.
//
// Bounds, checked at read, far above any real level (the largest has 7 towers of 5 floors of 3):
// a record over one of them is unusable (LevelData::unusable says which), as is one whose
// starting HP is refused or negative: the game passes it over as a level that cannot be built.
class LevelDocument {
public:
    static constexpr size_t kMaxTowers = 32;
    static constexpr size_t kMaxFloorsPerTower = 40;
    static constexpr size_t kMaxFloorsPerLevel = 256;
    static constexpr size_t kMaxOccupantsPerFloor = 16;

    // False when the text is not JSON or not an array; `error` then says why and where.
    bool readable = false;
    std::string error;
    std::vector<LevelData> levels;
    // faults[i]: what was wrong while reading record i (empty when nothing was).
    std::vector<std::vector<std::string>> faults;
    // How many records can make a level at all: objects with at least one tower that are not
    // unusable. A readable document with none (an empty array, only numbers) is no level list.
    size_t usableRecords = 0;

    static LevelDocument Parse(std::string_view text);
    // Reads one record; a member of the wrong type is reported and left at its default.
    static LevelData ReadRecord(const nlohmann::json& j, std::vector<std::string>& faults);
    // The record as a document member, members in the documents' order.
    static nlohmann::ordered_json ToJson(const LevelData& level, bool withReward);
    // Line and column (1-based) of a byte offset, for error messages.
    static std::string Position(std::string_view text, size_t byteOffset);
};
