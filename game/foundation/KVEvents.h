/*
 * Event values that carry their own data. KVSwipeZone builds a KVSwipeEvent and sends it through
 * KVEventManager, which picks listeners by the exact type.
 */
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace Corvane::Tools {

enum class KVPossibleSwipeDirections { Up = 0, Down = 1, Left = 2, Right = 3 };

struct KVSwipeEvent {
    KVPossibleSwipeDirections SwipeDirection;
    // KVSwipeZone gives degrees counter-clockwise from screen right, so 90 is up and 270 is down.
    float SwipeAngle;
    float SwipeLength;
    engine::Vec2 SwipeOrigin;
    engine::Vec2 SwipeDestination;
    KVSwipeEvent(KVPossibleSwipeDirections d, float angle, float length, engine::Vec2 origin, engine::Vec2 dest)
        : SwipeDirection(d), SwipeAngle(angle), SwipeLength(length), SwipeOrigin(origin), SwipeDestination(dest) {}
};

struct KVGameEvent {
    std::string EventName;
    explicit KVGameEvent(std::string name) : EventName(std::move(name)) {}
};

struct KVSfxEvent {
    std::string ClipToPlay;  // an audio clip, by name
    explicit KVSfxEvent(std::string clip) : ClipToPlay(std::move(clip)) {}
};

}  // namespace Corvane::Tools
