#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/figure/Animation.h"
#include "engine/figure/Skin.h"

namespace engine {

// One bone of the hierarchy with its setup pose, relative to its parent.
struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, always lower than this bone's index
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A drawing place fixed to a bone; slots draw in the order of the figure's slot list.
struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty: nothing
    Color color{1, 1, 1, 1};
};

// The immutable description of a figure: bones, slots, skins, animations. Read from our JSON
// format (see assets/figures/README.md). Shared by every figure showing it.
class FigureData {
public:
    // Parses a document; on any fault returns null and describes it in *error.
    static std::shared_ptr<FigureData> Parse(std::string_view text, std::string* error = nullptr);
    static std::shared_ptr<FigureData> FromJson(const nlohmann::json& doc, std::string* error = nullptr);
    static std::shared_ptr<FigureData> LoadFile(const std::string& path, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    // Every skin, "default" first; named parts such as "head/head_3", "weapon/weapon_2".
    const std::vector<Skin>& skins() const { return skins_; }
    std::vector<std::string> SkinNames() const;
    int CountSkinsContaining(std::string_view part) const;
    const Skin& defaultSkin() const { return skins_.front(); }
    const std::vector<Animation>& animations() const { return animations_; }

    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    // Number of events in the animation's event timeline; 0 for an unknown animation.
    int EventCount(std::string_view animation) const;
    int FindBoneIndex(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;

private:
    friend class FigureDataReader;
    std::string name_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
};

}  // namespace engine
