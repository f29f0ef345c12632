/*
 * Splits the item text into a kind and a quantity, afresh on each call, so a changed item is seen
 * at once.
 */
#include "game/data/HiddenItemLevelData.h"

#include <string_view>

std::optional<ObjectData> HiddenItemLevelData::Parse() const {
    const std::string_view s = item;
    const auto sep = s.find('_');
    if (sep == std::string_view::npos) return std::nullopt;
    std::string_view rest = s.substr(sep + 1);
    // Anything from a second underscore on is ignored: "4_10_7" reads as kind 4, quantity 10.
    // Without any underscore there is no result.
    const auto sep2 = rest.find('_');
    if (sep2 != std::string_view::npos) rest = rest.substr(0, sep2);
    const auto t = ObjectData::ParseInt(s.substr(0, sep));
    const auto q = ObjectData::ParseInt(rest);
    if (!t || !q) return std::nullopt;
    return ObjectData(static_cast<LevelObjectType>(*t), *q);
}

int32_t HiddenItemLevelData::type() const {
    const auto d = Parse();
    return d ? static_cast<int32_t>(d->type) : 0;
}

int32_t HiddenItemLevelData::qty() const {
    const auto d = Parse();
    return d ? d->qty : 0;
}
