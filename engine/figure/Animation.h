#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Skeleton;

// How a key moves on to the next one.
struct Curve {
    bool stepped = false;  // holds the value until the next key
    Ease ease = Ease::Linear;
    float Apply(float t) const;
};

struct FloatKey { float time = 0; float value = 0; Curve curve; };
struct Vec2Key { float time = 0; Vec2 value; Curve curve; };
struct ColorKey { float time = 0; Color value; Curve curve; };
struct AttachmentKey { float time = 0; std::string name; };  // empty name: hide
struct EventKey { float time = 0; std::string name; };

// Keyed values of one bone. Rotation is added to the setup rotation, translation to the setup
// position, scale multiplies the setup scale.
struct BoneTimeline {
    int bone = 0;
    std::vector<FloatKey> rotate;
    std::vector<Vec2Key> translate;
    std::vector<Vec2Key> scale;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

// A named animation: a duration, keyed bones and slots, and a timeline of named events.
class Animation {
public:
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // sorted by time

    int EventCount() const { return static_cast<int>(events.size()); }
    // Poses the keyed bones and slots of the skeleton at time (clamped to 0 .. duration).
    void Apply(Skeleton& skeleton, float time) const;
    // Puts the bones and slots this animation keys back to the setup pose.
    void ResetKeyed(Skeleton& skeleton) const;
};

}  // namespace engine
