/*
 * Poses a skeleton from keyed timelines. For each keyed channel it finds the keys around the
 * requested time, eases the progress between them and mixes their values, then combines the result
 * with the setup pose. Channels without keys are left untouched, so several animations can pose
 * one skeleton in turn. Timeline indices are used directly and must fit the skeleton.
 */
#include "engine/figure/Animation.h"

#include <algorithm>

#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"

namespace engine {

float Curve::Apply(float t) const {
    // Progress 0 keeps the mix at the earlier key's value until the next key is reached.
    if (stepped) return 0;
    return ease == Ease::Linear ? t : Evaluate(ease, t);
}

namespace {

// Index of the last key at or before time, -1 before the first key.
template <class K>
int KeyBefore(const std::vector<K>& keys, float time) {
    // Needs keys sorted by time. With keys at 0, 0.5 and 1, time 0.5 gives index 1; of several
    // keys at the same time the last wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

template <class K, class V, class Mix>
V Sample(const std::vector<K>& keys, float time, Mix mix) {
    int i = KeyBefore(keys, time);
    // The list must not be empty. Times outside the keys hold the first or last value.
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
    const K& a = keys[static_cast<size_t>(i)];
    const K& b = keys[static_cast<size_t>(i) + 1];
    float span = b.time - a.time;
    // Keys at 0.2 and 0.6 sampled at 0.3 give 0.25. Keys that almost coincide jump to the later
    // one, avoiding a division by zero.
    float t = span > 1e-6f ? (time - a.time) / span : 1.0f;
    return mix(a.value, b.value, a.curve.Apply(t));
}

}  // namespace

void Animation::Apply(Skeleton& skeleton, float time) const {
    time = std::clamp(time, 0.0f, duration);
    auto& bonesRt = skeleton.bones();
    for (const BoneTimeline& tl : bones) {
        Bone& bone = bonesRt[static_cast<size_t>(tl.bone)];
        const BoneData& setup = *bone.data;
        if (!tl.rotate.empty())
            bone.rotation = setup.rotation + Sample<FloatKey, float>(tl.rotate, time, [](float a, float b, float t) { return a + (b - a) * t; });
        if (!tl.translate.empty()) {
            Vec2 d = Sample<Vec2Key, Vec2>(tl.translate, time, [](Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); });
            // Offsets start from the setup pose, not the current one, so posing again does not
            // accumulate.
            bone.x = setup.x + d.x;
            bone.y = setup.y + d.y;
        }
        if (!tl.scale.empty()) {
            Vec2 s = Sample<Vec2Key, Vec2>(tl.scale, time, [](Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); });
            bone.scaleX = setup.scaleX * s.x;
            bone.scaleY = setup.scaleY * s.y;
        }
    }
    for (const SlotTimeline& tl : slots) {
        Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
        if (!tl.attachment.empty()) {
            int i = KeyBefore(tl.attachment, time);
            // Before the first key, index -1 is raised to 0, so the first key's attachment already
            // shows.
            const std::string& name = tl.attachment[static_cast<size_t>(std::max(i, 0))].name;
            skeleton.SetSlotAttachment(tl.slot, name);
        }
        if (!tl.color.empty())
            slot.color = Sample<ColorKey, Color>(tl.color, time, [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
    }
}

// Resets each listed bone or slot as a whole, including channels that have no keys here.
void Animation::ResetKeyed(Skeleton& skeleton) const {
    for (const BoneTimeline& tl : bones) skeleton.ResetBone(tl.bone);
    for (const SlotTimeline& tl : slots) skeleton.ResetSlot(tl.slot);
}

}  // namespace engine
