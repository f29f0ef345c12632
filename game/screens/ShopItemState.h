#pragma once
#include <cstdint>

// The frame a shop card shows: on offer, being tried on, or worn.
enum class ShopItemState : int32_t { Available = 0, Try = 1, Equipped = 2 };
