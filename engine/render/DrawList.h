#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// One frame's drawing kept as the calls that made it, so that the next frame can be compared
// with it: a frame whose calls are all the same draws the same pixels and need not be drawn
// again, and one that differs in a few calls differs only where those calls reach. Screen size
// and text measures come from the renderer that will draw the frame. Pictures are kept by their
// key, box and tint (Renderer::DrawPicture: a picture depends on nothing else) and a copy of the
// painter, so a list can be replayed or measured after the frame that recorded it.
class DrawList : public Renderer {
public:
    explicit DrawList(Renderer* measure = nullptr) : measure_(measure) {}
    void SetMeasure(Renderer* measure) { measure_ = measure; }

    // Forgets every call; BeginFrame does the same. Each list of calls so begun has a
    // generation of its own, never given to another (a list moved keeps its generation).
    void Clear();
    uint64_t generation() const { return generation_; }
    // Appends a copy of from's calls first..first+count, which compare as the same calls as
    // the ones they were copied from, and as those are, one by one, without their values being
    // compared again (a run a drawable drew the same as in the last frame).
    void CopyCalls(const DrawList& from, size_t first, size_t count);
    Color clearColor() const { return clear_; }
    Vec2 screenSize() const { return size_; }
    size_t size() const { return calls_.size(); }

    // Makes the same calls on out, without its BeginFrame and EndFrame: those from the first
    // `from` to (not including) `to`, which should each leave no clip pushed (Unclipped).
    void Replay(Renderer& out, size_t from = 0, size_t to = SIZE_MAX) const;
    // The most calls, up to n, after which no clip is pushed.
    size_t Unclipped(size_t n) const;
    // The same screen size, clear colour and calls with the same values, in the same order;
    // with a tolerance, every place and length may differ by up to that many pixels (colours,
    // texts, clips and a picture's scale and turn stay exact).
    bool SameAs(const DrawList& other, float tolerance = 0) const;
    // How many calls from the first the two lists have the same, compared as SameAs does; 0 for
    // another screen size or clear colour. The first `from` calls are taken as the same
    // (a count this returned before, with the same or a smaller tolerance), so a frame can be
    // compared exactly and then within a tolerance without walking its common start twice.
    size_t SharedPrefix(const DrawList& other, float tolerance = 0, size_t from = 0) const;
    // The same screen size, clear colour and number of calls.
    bool SameShape(const DrawList& other) const {
        return size_ == other.size_ && clear_ == other.clear_ && calls_.size() == other.calls_.size();
    }
    // Where the pictures of before and after can differ, as whole-pixel rectangles within the
    // screen that do not overlap; everything else of after's picture is before's. When they
    // differ too widely (more than about half of the screen, a clip pushed in another place,
    // another size or clear colour), the whole screen. Empty when SameAs. shared is how many
    // first calls the two have exactly the same (SharedPrefix), so they are not compared again.
    static std::vector<Rect> Changes(const DrawList& before, const DrawList& after, size_t shared = 0);
    // Where the pictures of the first `to` calls of before and of after can differ, their first
    // `from` calls being the same, each call compared with the one at its place: rectangles as
    // Changes gives them, none when only calls that draw nothing differ. False when it cannot be
    // told (a clip among the calls that differ, fewer than `to` calls, another screen or clear).
    static bool PrefixChanges(const DrawList& before, const DrawList& after, size_t from, size_t to,
                              std::vector<Rect>& out);

    Vec2 ScreenSize() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override {}
    void FillPolygon(std::span<const Vec2> points, Color color) override;
    void FillPolygonColors(std::span<const Vec2> points, std::span<const Color> colors) override;
    void StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) override;
    void FillOutlined(std::span<const Vec2> points, Color fill, float width, Color line) override;
    void FillCircle(Vec2 center, float radius, Color color) override;
    void FillRect(const Rect& r, Color color) override;
    void FillVerticalGradient(const Rect& r, Color top, Color bottom) override;
    void DrawText(const std::string& utf8, Vec2 pos, const TextStyle& style) override;
    Vec2 MeasureText(const std::string& utf8, const TextStyle& style) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;
    void DrawPicture(uint64_t key, const Affine& box, Color tint, const Painter& paint) override;

private:
    enum class Op : uint8_t { Polygon, PolygonColors, Polyline, Outlined, Circle, Rect, Gradient, Text, PushClip, PopClip, Picture };
    struct Call {
        explicit Call(Op o) : op(o) {}
        Op op;
        bool closed = false;
        uint32_t first = 0, count = 0;  // points_ (and colors_ for PolygonColors), or texts_ / painters_ index
        Color color, color2;  // an outlined shape's fill and line
        Rect rect;       // rectangles and clips; a circle's centre and radius as x, y, w
        float width = 0;
        Vec2 pos;
        TextStyle style;
        uint64_t key = 0;
        Affine box;
        // The list generation and place where the call was first recorded (0: none): calls
        // copied from it keep it, and two calls with the same origin are the same.
        uint64_t origin = 0;
    };
    // A call of op over a copy of points, added last; its other fields are the caller's to set.
    Call& AddWithPoints(Op op, std::span<const Vec2> points);
    Call& Add(Op op);
    bool SameCall(const Call& a, const DrawList& other, const Call& b, float tolerance = 0) const;
    // Where calls that reach these rectangles change the picture, as Changes gives it.
    static std::vector<Rect> Areas(const std::vector<Rect>& reach, Vec2 screen);
    // How far a call reaches on screen; false when it draws nothing.
    bool Reach(const Call& c, Rect& out) const;
    void ReplayCall(const Call& c, Renderer& out) const;

    Renderer* measure_;
    uint64_t generation_ = NewGeneration();
    static uint64_t NewGeneration();
    Vec2 size_;
    Color clear_;
    std::vector<Call> calls_;
    std::vector<Vec2> points_;
    std::vector<Color> colors_;
    std::vector<std::string> texts_;
    std::vector<Painter> painters_;
};

}  // namespace engine
