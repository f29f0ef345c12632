#pragma once
#include <cstdint>

// Buzzes the phone, unless the player switched vibration off.
class Vibration {
public:
    static void Vibrate(int64_t milliseconds);
};
