#pragma once
#include <string>

#include "game/data/ItemType.h"

// What the hero wears in one item category.
struct EquippedItem {
    EquippedItem() = default;
    EquippedItem(ItemType t, std::string i) : type(t), id(std::move(i)) {}

    ItemType type = static_cast<ItemType>(0);
    std::string id;

    bool operator==(const EquippedItem&) const = default;
};
