#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Engine;
class Figure;

// Keeps its object on a named bone of a figure (world position, and rotation when asked).
// Moved by the figure system right after the figures are posed, so it never lags a frame.
class BoneFollower : public ComponentOf<BoneFollower> {
public:
    Handle<Figure> figure;
    std::string boneName;
    bool followRotation = false;
    Vec2 offset;  // in the bone's space

    // Points the follower at a bone; false (logged) when the figure has no such bone.
    bool SetBone(const std::string& name);
    // Moves the object onto the bone now.
    void Follow();
    // The bone could be found on the last Follow.
    bool valid() const { return valid_; }

    void RemapReferences(const CloneMap& map) override { map.Remap(figure); }
    void OnEnable() override;
    void OnDisable() override;
    ~BoneFollower() override;

private:
    friend class FigureSystem;
    Engine* engine_ = nullptr;
    bool valid_ = false;
};

}  // namespace engine
