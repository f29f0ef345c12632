#pragma once
#include <cstdint>
#include <string>

#include "game/data/CostType.h"
#include "game/data/ItemType.h"
#include "game/data/WeaponType.h"

// One entry of the shop catalogue. What an item is (category, weapon kind, art index) is read
// from the digits of its id, so no lookup is needed to dress a figure or name an icon:
//   position 0: category (1 weapon, 2 skin); position 1: weapon kind (0 none, 1 gun, 2 axe);
//   position 2 (three-character ids) or positions 2 and 3: the art index.
class ItemData {
public:
    ItemData() = default;
    // An id alone: handed out for a video, price 0.
    explicit ItemData(std::string id) : itemId(std::move(id)) {}

    std::string itemId;
    ::CostType costType = ::CostType::Video;
    int32_t value = 0;

    // A record holding only the id, to read its derived values; the catalogue is not searched.
    static ItemData GetItem(const std::string& itemId) { return ItemData(itemId); }

    ::ItemType ItemType() const { return static_cast<::ItemType>(GetIntId(0)); }
    ::WeaponType WeaponType() const { return static_cast<::WeaponType>(GetIntId(1)); }
    int32_t Index() const;
    // The digit at a position of the id; a character that is not a digit, or a position outside
    // the id, reads as 0.
    int32_t GetIntId(size_t position) const;
};
