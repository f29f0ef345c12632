#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/ItemType.h"
#include "game/profile/EquippedItem.h"

// Everything the game remembers between runs. The stored document carries these members under
// their field names, in this order. The record has no rules of its own: callers keep values in
// range.
class PlayerData {
public:
    int32_t level = 0;
    int32_t gold = 0;
    std::vector<std::string> items;
    std::vector<::EquippedItem> equippedItems;
    int32_t punchLevel = 0;
    bool punchTutorial = false;
    bool music = true;
    bool sound = true;
    bool vibrations = true;
    double luckyWheelTimestamp = 0;
    int32_t dayWeaponAds = 0;
    int32_t countWeaponAds = 0;

    // "100" for weapons, "200" for skins: what is worn when nothing else is.
    static std::string DefaultId(ItemType category);

    // The id worn in a category; a category asked for the first time gets its default entry.
    std::string GetEquippedItemByCategory(ItemType category);
    void SetEquippedItemByCategory(ItemType category, const std::string& itemId);
    // Back to the default id. A category without an entry already wears its default: no entry
    // is made for it.
    void UnequipItemByCategory(ItemType category);

    // Whether the two would be stored as the same document; the timestamp is compared bit for
    // bit so that a value that is not equal to itself (NaN) still counts as unchanged.
    bool SameStored(const PlayerData& o) const;

    // The stored form: one compact JSON object, members in field order.
    std::string ToJson() const;
    // Reads a stored document over a new profile: absent members keep their new-profile values,
    // unknown members are ignored. Returns false when the text is not a JSON object; a member
    // of the wrong type keeps its new-profile value and is listed in problems (the result is
    // still true, but the caller should keep the original text).
    static bool FromJson(const std::string& text, PlayerData& out, std::vector<std::string>& problems);

private:
    ::EquippedItem* FindCategory(ItemType category);
};
