#pragma once
#include <string>

#include "game/screens/ShopItemState.h"

// The background a shop card takes in one state.
struct ShopItemFrame {
    ShopItemState state = ShopItemState::Available;
    std::string sprite;
};
