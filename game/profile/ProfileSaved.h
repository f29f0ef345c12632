#pragma once
#include <cstdint>

// Raised on the event bus (KVEventManager) each time the profile is handed to the key-value
// store, so that whoever records saves (the trace) hears of them without the profile knowing it.
struct ProfileSaved {
    int32_t gold = 0;
    int32_t level = 0;
};
