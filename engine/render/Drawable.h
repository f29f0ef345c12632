#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

// What a drawable needs to put itself on the screen.
struct RenderContext {
    Renderer& renderer;
    Affine view;        // world units -> screen pixels (camera and letterbox applied)
    float alpha = 1;    // multiplied into every colour (fades of a parent group)
};

// What a drawable's calls are made from, as bytes: two keys of the same bytes make the same
// calls. Values go in as their bits, so a zero of the other sign is another key (the drawing
// is then only made again).
class DrawKey {
public:
    void Clear() { size_ = 0; }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Add(const T& value) {
        Append(&value, sizeof value);
    }
    void Add(std::string_view text) {
        Add(text.size());
        Append(text.data(), text.size());
    }
    template <class T>
    void Add(std::span<const T> values) {
        Add(values.size());
        Append(values.data(), values.size_bytes());
    }
    bool operator==(const DrawKey& other) const {
        return size_ == other.size_ && (size_ == 0 || std::memcmp(bytes_.data(), other.bytes_.data(), size_) == 0);
    }
    void swap(DrawKey& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }

private:
    // The buffer only grows: a key is written every frame, and its bytes are all it needs.
    void Append(const void* data, size_t n) {
        if (n == 0) return;
        if (size_ + n > bytes_.size()) bytes_.resize(std::max(size_ + n, 2 * bytes_.size()));
        std::memcpy(bytes_.data() + size_, data, n);
        size_ += n;
    }
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;
};

// A component that draws. World drawables are drawn by the render system after sorting by
// sortingOrder (then hierarchy order); drawables under an OverlayLayer (the UI canvas) are
// drawn by that layer, on top of the world.
class Drawable : public Component {
public:
    int sortingOrder = 0;
    virtual void Draw(RenderContext& ctx) = 0;
    // Puts into key everything Draw's calls are made from besides the render context and the
    // renderer (its view, alpha, screen size and text measures, which the render system
    // compares itself) and says true: a frame whose key is the last frame's, byte for byte,
    // then takes the calls the last frame drew for it instead of calling Draw, so whatever Draw
    // also sets stays as that Draw left it. False (the default, and for a drawing that changes
    // with time or with other objects' state it does not put in): drawn every frame.
    virtual bool DrawingKey(DrawKey& /*key*/) const { return false; }
};

// A layer drawn over the world in sortingOrder: the UI canvas, a full-screen ad, the frame-time
// overlay. It draws its own subtree.
class OverlayLayer : public Component {
public:
    int sortingOrder = 0;
    virtual void DrawOverlay(Renderer& renderer) = 0;
};

}  // namespace engine
