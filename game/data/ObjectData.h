#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/LevelObjectType.h"

// One occupant of a floor: its kind and its number.
class ObjectData {
public:
    LevelObjectType type = LevelObjectType::None;
    int32_t qty = 0;

    ObjectData() = default;
    ObjectData(LevelObjectType type, int32_t qty) : type(type), qty(qty) {}
    // Reads one occupant entry "kind_quantity". Lenient: fewer than two pieces gives kind 0,
    // a piece that is not a number gives 0, pieces after the second are ignored.
    explicit ObjectData(std::string_view entry);

    bool operator==(const ObjectData&) const = default;

    // Decimal 32-bit integer with optional surrounding blanks and sign; nothing else.
    static std::optional<int32_t> ParseInt(std::string_view text);
    // The lenient form: 0 when the text is not such an integer.
    static int32_t ParseIntOrZero(std::string_view text);
};
