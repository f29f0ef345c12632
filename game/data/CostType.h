#pragma once
#include <cstdint>

// How the shop hands out an item: after a rewarded video, or for its price in gold.
enum class CostType : int32_t { Video = 0, Gold = 1 };
