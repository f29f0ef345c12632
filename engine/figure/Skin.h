#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A stretch of an ellipse: centre + u cos t + v sin t for t from start through start + sweep
// (radians). Kept as a curve so that it is cut into points for the size it is drawn at.
struct Arc {
    Vec2 centre, u, v;
    float start = 0, sweep = 0;
};

// One vector shape of an attachment, in the space of the bone it is drawn on.
struct Shape {
    // Drawn edges about this far (pixels) at most from the true curve: the quarter pixel a
    // moving part may stray before it is drawn again, less a margin.
    static constexpr float kTolerance = 0.2f;
    // Outlines take the cosines and sines of their arcs' angles from those kept from earlier
    // outlines (the same bits as computed afresh); off, each is computed again.
    static inline bool keepTurns = true;

    // A closed outline (filled) or an open line (closed = false). For a shape of arcs, the
    // arcs at a fixed count of points whatever the size: its bounds.
    std::vector<Vec2> points;
    // When not empty the outline is these, one after the other, joined by straight edges; a
    // whole turn is an ellipse on its own.
    std::vector<Arc> arcs;
    bool closed = true;
    bool filled = true;
    Color fill{1, 1, 1, 1};
    Color outline{0.12f, 0.1f, 0.16f, 1};
    float outlineWidth = 0;  // in figure units; 0 draws no outline

    // Moves the points and the arcs alike.
    void Transform(const Affine& m);
    // The outline in the space m maps to (pixels): each arc in as few points as keep the true
    // curve within tolerance of the edges between them, and the outer edge of a line drawn
    // along them lineHalfWidth wide each side within it of that line's true edge, so a small
    // ellipse costs few edges and a large one stays smooth. A whole turn's points lie a little
    // outside the curve, its chords' middles a little inside, halving the count a polygon
    // inside the curve would need.
    void Outline(const Affine& m, float tolerance, float lineHalfWidth, std::vector<Vec2>& out) const;
    // Points for arcs at a fixed count whatever their size: a whole turn in turnSegments, any
    // other stretch in partSegments, the polygon inside the curve.
    static std::vector<Vec2> FixedOutline(const std::vector<Arc>& arcs, int turnSegments, int partSegments);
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
