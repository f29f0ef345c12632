#pragma once
#include <SDL.h>

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "backends/sdl/Tessellator.h"

namespace sdl {

// The picture the renderer draws into when SDL has only its software renderer. SDL's own
// software triangles test every pixel of each triangle's bounding box and blend through a
// scratch surface per triangle, far too slow for a phone-sized frame; this fills exact spans
// row by row and blends in place. Pixels are RGBA bytes (SDL_PIXELFORMAT_RGBA32).
//
// Sampling is at pixel centres with half-open edges, so triangles that share an edge never
// cover the same pixel twice (a translucent shape made of many triangles blends evenly).
//
// Besides RGBA bytes the canvas draws in the byte order B, G, R, A (SDL_PIXELFORMAT_BGRA32, and
// on little-endian machines SDL_PIXELFORMAT_RGB888), the usual format of a window's surface:
// a picture in the window's own format reaches the screen by a plain copy.
//
// Drawing is recorded and carried out at Resolve, one band of rows at a time: a band fits the
// processor's cache, so the many thin triangles of feathered edges, and the layers painted over
// one another, blend in cache rather than in memory. Every pixel still sees the same
// operations in the same order, so the picture is the same as drawing each at once.
class SoftwareCanvas {
public:
    SoftwareCanvas() = default;
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    static bool Supports(Uint32 format);
    // The format of the canvas's own surface (made by Resize); unsupported formats are ignored.
    void SetFormat(Uint32 format);
    Uint32 format() const { return format_; }

    // Keeps the pixels when the size does not change; false when the surface cannot be made.
    bool Resize(int width, int height);
    // Draws into someone else's pixels (a locked streaming texture) until Detach or Resize;
    // false, and nothing attached, when the format is not supported.
    bool Attach(void* pixels, int pitch, int width, int height, Uint32 format);
    void Detach();
    bool attached() const { return attached_; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    // The picture with everything drawn so far resolved into it.
    SDL_Surface* surface() {
        Resolve();
        return surface_;
    }
    // Carries out the drawing recorded since the last call.
    void Resolve();

    void Clear(SDL_Color c);
    // Copies the pixels within the clip from a surface of the canvas's size and format, as Clear
    // fills them: in order with the rest of the drawing. A reference to from is held until then.
    void CopyFrom(SDL_Surface* from);
    // Pixels outside the clip are left alone; null: the whole canvas.
    void SetClip(const SDL_Rect* clip);
    void FillTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    void FillTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    // A convex region (either winding) in one colour, its alpha at each pixel scaled by the least
    // of the ramps there (between 0 and 1). Sampled like triangles, so a region covers exactly
    // the pixels of triangles filling it, and pieces sharing an edge never overlap.
    // With a gradient the colour is the gradient's on each row instead.
    void FillPiece(std::span<const SDL_FPoint> region, std::span<const Tessellator::Ramp> ramps, SDL_Color color,
                   const Tessellator::Gradient* gradient = nullptr);
    // A tessellator's triangles and pieces, in the order they were made.
    void FillBatch(const Tessellator& batch);
    // Blends a picture with straight alpha (a rendered text) with its top left at (x, y), its
    // alpha scaled by alphaMod, as SDL's blended blit does. A picture in ImageFormat() blends
    // without SDL's generic per-pixel conversion; other formats go through SDL_BlitSurface.
    void BlendImage(SDL_Surface* image, int x, int y, uint8_t alphaMod);
    // The same blend with the picture turned by angleDeg (clockwise on screen) about pivot;
    // (x, y) is where its top left would be unturned. Each pixel whose centre the turned
    // picture reaches takes a bilinear sample of it (the four texels' colours weighted by
    // their alpha), so its edges stay smooth at any angle.
    void BlendImageRotated(SDL_Surface* image, float x, float y, float angleDeg, SDL_FPoint pivot, uint8_t alphaMod);
    // Lays a picture whose colours are premultiplied by its alpha (one a canvas drew into a
    // cleared surface in ImageFormatFor(format())) over the canvas with its top left at (x, y),
    // its four channels scaled by tint (255 leaves a channel as it is). Over a picture the
    // shapes in it blend as they would have one by one, within a step of rounding. A shift (in
    // 256ths of a pixel, 0 to 255) moves it further right and down by a bilinear blend of
    // neighbouring pixels; it then covers a row and a column more.
    void BlendPicture(SDL_Surface* picture, int x, int y, const uint8_t tint[4], int shiftX = 0, int shiftY = 0);
    // The format of the pictures BlendPicture takes now.
    Uint32 PictureFormat() const { return ImageFormatFor(surface_ ? surface_->format->format : format_); }
    // The format with alpha whose colour bytes are in the canvas's order.
    static Uint32 ImageFormatFor(Uint32 canvasFormat) {
        const Uint32 rgba = SDL_PIXELFORMAT_RGBA32, bgra = SDL_PIXELFORMAT_BGRA32;
        return canvasFormat == rgba ? rgba : bgra;
    }

private:
    struct Op {
        enum Kind : uint8_t { Triangle, Column, Image, Clear, Piece, Copy } kind;
        uint32_t clip;   // into clips_
        uint32_t index;  // into tris_, images_ or sources_, or the clear colour as a pixel
    };
    struct Tri {
        SDL_Vertex v[3];
    };
    struct ImageOp {
        SDL_Surface* image;  // a reference is held until it is drawn
        int x, y;
        uint8_t alphaMod;
        bool premultiplied = false;        // a picture: alphaMod and tint scale its channels
        uint8_t tint[3] = {255, 255, 255};  // in the canvas's byte order
        uint8_t shiftX = 0, shiftY = 0;     // in 256ths of a pixel
        bool turned = false;  // then the fields below place it, and x, y are unused
        float fx = 0, fy = 0, pivotX = 0, pivotY = 0, cs = 1, sn = 0;
    };
    struct ClipRect {
        int x0, y0, x1, y1;
    };
    struct RampRec {
        float a, b, c, y0, y1;
        float s0, s1;  // where the ramp reaches 1 on row y: x = s0 + s1 * y (a not 0)
    };
    struct PieceRec {
        uint32_t firstPoint, points, firstRamp, ramps;
        uint32_t gradient;  // into gradients_, or kNone
        uint8_t rgba[4];    // in the surface's byte order, as the gradient's channels are
    };
    static constexpr uint32_t kNone = ~0u;
    // Rows y0..y1 (and columns x0..x1, where known) that the operation may touch; nothing is
    // kept of one that misses the clip.
    void Record(Op::Kind kind, uint32_t index, int y0, int y1, int x0 = INT_MIN, int x1 = INT_MAX);
    void Fill(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    // An upright strip whose colour changes only across it (a vertical edge's fringe); the
    // triangle holds its two sides' top points and, in the third, its bottom.
    void FillColumn(const SDL_Vertex& a, const SDL_Vertex& c, float bottom);
    void DrawImage(const ImageOp& op);
    void DrawTurnedImage(const ImageOp& op);
    void DrawPicture(const ImageOp& op);
    void DrawPiece(const PieceRec& piece);
    void DropRecorded();
    void Release();

    std::vector<Op> ops_;
    std::vector<Tri> tris_;
    std::vector<ImageOp> images_;
    std::vector<SDL_Surface*> sources_;  // what Copy operations copy from, a reference held
    std::vector<ClipRect> clips_;
    std::vector<PieceRec> pieces_;
    std::vector<SDL_FPoint> piecePoints_;
    std::vector<RampRec> ramps_;  // each piece's sorted by the first row they matter on
    std::vector<Tessellator::Gradient> gradients_;
    std::vector<uint32_t> active_;  // ramps of the piece being drawn that matter on this row
    std::vector<float> rowRamps_;
    std::vector<uint8_t> shiftRows_;  // a shifted picture's rows, blended, with a pixel either side
    std::vector<std::vector<uint32_t>> bands_;
    ClipRect clip_{0, 0, 0, 0};  // for what is recorded next
    bool clipRecorded_ = false;
    int bandRows_ = 0, bandsHeight_ = 0, bandsPitch_ = 0;  // the bands as laid out for this surface

    SDL_Surface* surface_ = nullptr;
    bool attached_ = false;
    bool swapRB_ = false;  // the surface's bytes are B, G, R, A
    Uint32 format_ = SDL_PIXELFORMAT_RGBA32;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip, half-open
};

}  // namespace sdl
