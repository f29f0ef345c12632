#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/figure/Skin.h"

namespace engine {

class FigureData;
struct BoneData;
struct SlotData;

// A bone's current pose. Local values are relative to the parent; world values are in figure
// space (the figure's own object space, flip included).
struct Bone {
    const BoneData* data = nullptr;
    int index = 0;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine world;
    KeptTurn turn;  // most bones of a figure at rest keep their rotation from frame to frame

    const std::string& name() const;
    Vec2 position() const { return {world.tx, world.ty}; }
    float worldRotation() const { return world.RotationDeg(); }
    Vec2 worldScale() const { return {world.ScaleX(), world.ScaleY()}; }
};

struct Slot {
    const SlotData* data = nullptr;
    int index = 0;
    std::string attachmentName;
    const Attachment* attachment = nullptr;  // resolved through the skin, then the default skin
    Color color{1, 1, 1, 1};

private:
    friend class Skeleton;
    // attachment is resolved for attachmentName and the applied skin: an animation names the
    // slot's attachment every frame, mostly the same one.
    bool resolved_ = false;
};

// A bone's local values, as remembered for blending.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// The posable instance of a figure data: bones, slots, the applied skin.
class Skeleton {
public:
    Skeleton() = default;
    explicit Skeleton(const FigureData* data);

    const FigureData* data() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void ResetBone(int index);
    void ResetSlot(int index);

    // Applies a copy of skin: slots show its attachments where it has them, the default
    // skin's otherwise.
    void SetSkin(const Skin& skin);
    // By name of a skin of the figure data; false (nothing changes) when there is none.
    bool SetSkin(std::string_view name);
    const Skin& skin() const { return skin_; }
    void SetSlotAttachment(int slot, const std::string& attachmentName);

    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name);

    // The local pose last shown (kept by the figure after each posing); a new animation blends
    // from it.
    std::vector<BonePose> shownPose;
    void RememberShownPose();

    // Root scale (flip: scaleX = -1).
    float scaleX = 1, scaleY = 1;
    void UpdateWorldTransform();

private:
    const Attachment* Resolve(int slot, const std::string& name) const;
    const FigureData* data_ = nullptr;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    Skin skin_{"default"};
};

}  // namespace engine
