/*
 * The prize kinds of a wheel slot, each with a fixed code.
 */
#pragma once
#include <cstdint>

enum class LuckyWheelRewardType : int32_t { Coin = 0, Skin = 1, Armor = 2, Weapon = 3, Head = 4 };
