/*
 * Draws one skin as a picture without needing a live figure. Collect builds a temporary skeleton
 * in the setup pose, puts the skin on and gathers the attachments on the bones that skin touches,
 * each with a matrix into rotated figure space. Bounds measures their points, and Draw uses that
 * rectangle to scale and centre the same pieces in the caller's box.
 */
#include "engine/figure/FigureIcon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"

namespace engine {

namespace {

struct Piece {
    const Attachment* attachment;
    Affine toPart;  // attachment space -> rotated figure space
    Color slotColor;
};

std::vector<Piece> Collect(const FigureData& data, const std::string& skinName, float rotationDeg) {
    std::vector<Piece> out;
    const Skin* skin = data.FindSkin(skinName);
    if (!skin) return out;
    Skeleton sk(&data);
    sk.SetSkin(*skin);
    std::vector<int> bones;
    // Bones, not slots, decide what belongs to the part: a slot the skin leaves alone still counts
    // when it sits on one of these bones.
    for (int slot : skin->Slots()) bones.push_back(data.slots()[static_cast<size_t>(slot)].bone);
    const Affine turn = Affine::TRS({}, rotationDeg, {1, 1});
    for (const Slot& s : sk.slots()) {
        if (std::find(bones.begin(), bones.end(), s.data->bone) == bones.end()) continue;
        const Attachment* att = s.attachment;  // the skin's where it has one, else the setup pose's
        if (!att) continue;
        out.push_back({att, turn * sk.bones()[static_cast<size_t>(s.data->bone)].world, s.color});
    }
    return out;
}

}  // namespace

Rect FigureIcon::Bounds(const FigureData& data, const std::string& skin, float rotationDeg) {
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Piece& p : Collect(data, skin, rotationDeg))
        for (const Shape& sh : p.attachment->shapes)
            for (Vec2 q : sh.points) {
                Vec2 w = p.toPart.Apply(q);
                minX = std::min(minX, w.x);
                maxX = std::max(maxX, w.x);
                minY = std::min(minY, w.y);
                maxY = std::max(maxY, w.y);
            }
    // No point was seen, so the limits are still the wrong way round.
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool FigureIcon::Draw(Renderer& renderer, const Affine& box, const FigureData& data, const std::string& skin,
                      Color tint, float rotationDeg, float margin) {
    const std::vector<Piece> pieces = Collect(data, skin, rotationDeg);
    const Rect b = Bounds(data, skin, rotationDeg);
    if (pieces.empty() || b.w <= 0 || b.h <= 0) return false;
    // Fit the part into the unit square (y down), keeping its proportions, centred.
    const float room = std::max(0.0f, 1.0f - 2 * margin);
    const float k = room / std::max(b.w, b.h);
    const Vec2 c = b.Center();
    // The negative fourth value turns y up into y down. With margin 0.08 and bounds 20 wide and 40
    // high around (20, 20), k is 0.84 / 40 = 0.021: y 40 lands at 0.08, y 0 at 0.92, and x runs
    // from 0.29 to 0.71.
    const Affine fit{k, 0, 0, -k, 0.5f - c.x * k, 0.5f + c.y * k};
    const Affine toScreen = box * fit;
    // The square root of the area scale gives one line width even in an unevenly stretched box;
    // fabs is needed because the y flip can make the determinant negative.
    const float lineScale = std::sqrt(std::fabs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
    std::vector<Vec2> pts;
    for (const Piece& p : pieces) {
        const Affine m = toScreen * p.toPart;
        for (const Shape& sh : p.attachment->shapes) {
            // The fixed points: an icon is painted once and kept as a picture, so fewer points
            // would save nothing, and a part has the same corners at every card's size.
            pts.resize(sh.points.size());
            for (size_t i = 0; i < pts.size(); ++i) pts[i] = m.Apply(sh.points[i]);
            if (sh.filled && sh.closed)
                renderer.FillPolygon(pts, {sh.fill.r * p.slotColor.r * tint.r, sh.fill.g * p.slotColor.g * tint.g,
                                           sh.fill.b * p.slotColor.b * tint.b, sh.fill.a * p.slotColor.a * tint.a});
            if (sh.outlineWidth > 0) {
                Color line = sh.outline;
                line.a *= tint.a * p.slotColor.a;
                renderer.StrokePolyline(pts, sh.outlineWidth * lineScale, line, sh.closed);
            }
        }
    }
    return true;
}

}  // namespace engine
