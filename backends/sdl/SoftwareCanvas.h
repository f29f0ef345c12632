#pragma once
#include <SDL.h>

#include <cstdint>
#include <span>

namespace sdl {

// The picture the renderer draws into when SDL has only its software renderer. SDL's own
// software triangles test every pixel of each triangle's bounding box and blend through a
// scratch surface per triangle, far too slow for a phone-sized frame; this fills exact spans
// row by row and blends in place. Pixels are RGBA bytes (SDL_PIXELFORMAT_RGBA32).
//
// Sampling is at pixel centres with half-open edges, so triangles that share an edge never
// cover the same pixel twice (a translucent shape made of many triangles blends evenly).
class SoftwareCanvas {
public:
    SoftwareCanvas() = default;
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Keeps the pixels when the size does not change; false when the surface cannot be made.
    bool Resize(int width, int height);
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    SDL_Surface* surface() const { return surface_; }

    void Clear(SDL_Color c);
    // Pixels outside the clip are left alone; null: the whole canvas.
    void SetClip(const SDL_Rect* clip);
    void FillTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    void FillTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

private:
    SDL_Surface* surface_ = nullptr;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip, half-open
};

}  // namespace sdl
