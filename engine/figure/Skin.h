#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One vector shape of an attachment, in the space of the bone it is drawn on.
struct Shape {
    std::vector<Vec2> points;  // a closed outline (filled) or an open line (closed = false)
    bool closed = true;
    bool filled = true;
    Color fill{1, 1, 1, 1};
    Color outline{0.12f, 0.1f, 0.16f, 1};
    float outlineWidth = 0;  // in figure units; 0 draws no outline
};

// What a slot shows: one or more shapes drawn in order.
struct Attachment {
    std::string name;
    std::vector<Shape> shapes;
};

// A named set of attachments, keyed by slot index and attachment name. Skins compose: a
// "custom-skin" made at run time from parts of a figure data ("head/head_3" + "weapon/weapon_2").
class Skin {
public:
    explicit Skin(std::string name = "skin") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetAttachment(int slot, const std::string& attachmentName, std::shared_ptr<const Attachment> att);
    const Attachment* GetAttachment(int slot, const std::string& attachmentName) const;
    // Copies every attachment of other into this skin; other's entries replace equal keys.
    void AddSkin(const Skin& other);
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // Slot indices this skin provides something for.
    std::vector<int> Slots() const;

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::shared_ptr<const Attachment>> entries_;
};

}  // namespace engine
