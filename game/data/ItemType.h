#pragma once
#include <cstdint>

// Category of a shop item; the first digit of its id. There is no category 0: an id whose first
// character is not 1 or 2 belongs to no shop tab.
enum class ItemType : int32_t { Weapon = 1, Skin = 2 };
