/*
 * Turns the written tower and baseitem strings into lists of occupants on first access and keeps
 * them. Both accessors go through GenerateTower, which fills both lists in one pass and is guarded
 * by the generated flag.
 */
#include "game/data/LevelDetailData.h"

#include <string_view>

namespace {
// Calls f for each piece between separators, empty ones included: "a,,b" gives three pieces, and
// an empty text gives one empty piece.
template <class F>
void ForEachPiece(std::string_view s, char sep, F&& f) {
    size_t start = 0;
    while (true) {
        const size_t p = s.find(sep, start);
        f(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
}
}  // namespace

FloorData LevelDetailData::ParseFloor(std::string_view floor) {
    FloorData fd;
    ForEachPiece(floor, ',', [&](std::string_view piece) {
        ObjectData o(piece);
        if (o.type != LevelObjectType::None) fd.objects.push_back(o);
    });
    return fd;
}

void LevelDetailData::GenerateTower() const {
    if (generated) return;
    // From here on, edits to tower or baseitem no longer reach the parsed lists.
    generated = true;
    _towers.clear();
    _baseItems.clear();
    for (const auto& t : tower) {
        TowerData td;
        for (const auto& f : t) {
            FloorData fd = ParseFloor(f);
            // Dropping an empty floor moves the later ones down, so an index in _towers may differ
            // from the one in tower.
            if (!fd.objects.empty()) td.floors.push_back(std::move(fd));
        }
        if (!td.floors.empty()) _towers.push_back(std::move(td));
    }
    if (!baseitem.empty()) {
        ForEachPiece(baseitem, ',', [&](std::string_view piece) {
            ObjectData o(piece);
            if (o.type != LevelObjectType::None) _baseItems.push_back(o);
        });
    }
}

const std::vector<TowerData>& LevelDetailData::towers() const {
    if (!generated) GenerateTower();
    return _towers;
}

const std::vector<ObjectData>& LevelDetailData::baseItems() const {
    if (!generated) GenerateTower();
    return _baseItems;
}
