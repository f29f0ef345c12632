#pragma once
#include <cstdint>

enum class PlayMode : int32_t {
    Normal = 0,     // the main level sequence
    Challenge = 1,  // a level of the challenge list
};
