// The span loops are the whole cost of a software frame; let the compiler vectorise them.
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such pragma and vectorises at -O2
#pragma GCC optimize("O3")
#endif
// Recording and bands: what the canvas is asked to draw is kept per band of rows and carried
// out at Resolve; the pixels themselves are written by SoftwareCanvasPictures.cpp and
// SoftwareCanvasShapes.cpp.
#include "backends/sdl/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/sdl/CanvasKernels.h"

namespace sdl {
using kernels::FillWords;

namespace {
// The pixels (rows or columns) whose centres a shape from lo to hi may cover, one to spare
// either side, kept near the picture (limit pixels long) so that huge values convert safely.
struct Reach {
    // Half-open: from is the first row or column, to is one past the last, the form Record takes.
    int from, to;
};
// For a limit of 100, lo 10.7 and hi 20.2 give 9 to 22, that is rows 9 to 21. A shape wholly
// outside stays outside after the clamp: both ends far below zero become -5 and -2, which Record
// then drops. NaN would pass through the clamp into an undefined conversion, so callers rule it
// out first.
Reach ReachOf(float lo, float hi, int limit) {
    const float end = static_cast<float>(limit) + 4.0f;
    return {static_cast<int>(std::clamp(lo, -4.0f, end)) - 1, static_cast<int>(std::clamp(hi, -4.0f, end)) + 2};
}
}  // namespace

// Dropping the recorded work first leaves Resolve, which Release calls, nothing to carry out, so
// destruction writes no pixels, which for an attached surface belong to someone else.
SoftwareCanvas::~SoftwareCanvas() {
    DropRecorded();
    Release();
}

// Pending work is carried out while the surface still exists: the bands and clips were laid out
// for its size, and with an attached surface the caller expects the pixels to be finished.
void SoftwareCanvas::Release() {
    Resolve();
    if (surface_) SDL_FreeSurface(surface_);  // an attached surface does not own its pixels
    surface_ = nullptr;
    attached_ = false;
}

// The formats are all four bytes a pixel with red and blue in the outer colour bytes, so one swap
// of the two is enough to serve each of them.
bool SoftwareCanvas::Supports(Uint32 f) {
    if (f == SDL_PIXELFORMAT_RGBA32 || f == SDL_PIXELFORMAT_BGRA32) return true;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return f == SDL_PIXELFORMAT_RGB888;  // bytes B, G, R and one unused
#else
    return false;
#endif
}

// An unsupported format is ignored and the old one stays. While attached, the surface in use keeps
// its own format, and the new one counts only for the next Resize.
void SoftwareCanvas::SetFormat(Uint32 f) {
    if (!Supports(f) || f == format_) return;
    format_ = f;
    if (!attached_) Release();  // the next Resize makes the surface in the new format
}

// False leaves the canvas without a surface, and the drawing calls then do nothing. A new surface
// starts with the whole of it as the clip.
bool SoftwareCanvas::Resize(int w, int h) {
    // An unchanged size keeps the pixels, the clip and the recorded work. The format needs no
    // check here, because SetFormat has already released an owned surface whose format changed.
    if (surface_ && !attached_ && surface_->w == w && surface_->h == h) return true;
    Release();
    if (w <= 0 || h <= 0) return false;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format_);
    if (!surface_) return false;
    // Set for the blue-first formats. Colours are then swapped once, when they are recorded,
    // rather than at every pixel.
    swapRB_ = format_ != SDL_PIXELFORMAT_RGBA32;
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SetClip(nullptr);
    return true;
}

// The pixels must stay valid until the canvas is resolved and detached, since drawing only reaches
// them then. The previous surface is released before the arguments are checked, so a refused call
// also leaves the canvas without one.
bool SoftwareCanvas::Attach(void* pixels, int pitch, int w, int h, Uint32 f) {
    Release();
    if (!pixels || w <= 0 || h <= 0 || pitch < w * 4 || !Supports(f)) return false;
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, f);
    if (!surface_) return false;
    attached_ = true;
    swapRB_ = f != SDL_PIXELFORMAT_RGBA32;
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SetClip(nullptr);
    return true;
}

// Carries out what is still recorded before letting go of the caller's pixels. A surface the
// canvas made itself is left alone.
void SoftwareCanvas::Detach() {
    if (attached_) Release();
}

void SoftwareCanvas::Clear(SDL_Color c) {
    if (!surface_) return;
    // The op's index holds the packed pixel itself here, not a place in a list. Alpha is forced to
    // 255, and only the area inside the clip is cleared.
    Record(Op::Clear, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255), clip_.y0, clip_.y1);
}

// Size and format must match exactly, because Resolve copies raw bytes from the same position in
// both surfaces; otherwise the call does nothing.
void SoftwareCanvas::CopyFrom(SDL_Surface* from) {
    if (!surface_ || !from || from->w != surface_->w || from->h != surface_->h ||
        from->format->format != surface_->format->format)
        return;
    // The reference keeps the surface alive until Resolve but does not freeze it: the pixels are
    // read then, so changes made to them in between would show.
    ++from->refcount;
    sources_.push_back(from);
    Record(Op::Copy, static_cast<uint32_t>(sources_.size() - 1), clip_.y0, clip_.y1);
}

// The end is clamped against the already clamped start, so a clip never has a negative size. On a
// canvas 100 wide, x -10 with width 30 gives 0 to 20, and x 120 with width 10 gives the empty 100
// to 100.
void SoftwareCanvas::SetClip(const SDL_Rect* clip) {
    if (!surface_) return;
    ClipRect c{0, 0, surface_->w, surface_->h};
    if (clip) {
        c.x0 = std::clamp(clip->x, 0, surface_->w);
        c.y0 = std::clamp(clip->y, 0, surface_->h);
        c.x1 = std::clamp(clip->x + clip->w, c.x0, surface_->w);
        c.y1 = std::clamp(clip->y + clip->h, c.y0, surface_->h);
    }
    clip_ = c;
    // The clip is stored only when something is drawn under it, so clips that are set and replaced
    // unused cost nothing.
    clipRecorded_ = false;
}

// Callers append the op's data to its list first and then call this with its index. That entry
// must be the last in its list, because an op that falls outside the clip is undone by popping the
// back.
void SoftwareCanvas::Record(Op::Kind kind, uint32_t index, int y0, int y1, int x0, int x1) {
    const int h = surface_->h;
    y0 = std::max({y0, clip_.y0, 0});
    y1 = std::min({y1, clip_.y1, h});
    // Beside the clip counts as outside it: a partial frame replays every call under each
    // changed area, and most of them lie to one side of it.
    if (y0 >= y1 || clip_.x0 >= clip_.x1 || x1 <= clip_.x0 || x0 >= clip_.x1) {
        // The reference taken for the op is given back before its entry goes; after the pop
        // nothing would remember the surface and it would leak.
        if (kind == Op::Image) SDL_FreeSurface(images_[index].image);
        if (kind == Op::Image) images_.pop_back();
        if (kind == Op::Copy) SDL_FreeSurface(sources_.back()), sources_.pop_back();
        if (kind == Op::Triangle || kind == Op::Column) tris_.pop_back();
        if (kind == Op::Piece) {
            // A piece's points and ramps are the tail of the shared arrays, so cutting these back
            // to where it began removes exactly its own share.
            piecePoints_.resize(pieces_.back().firstPoint);
            ramps_.resize(pieces_.back().firstRamp);
            if (pieces_.back().gradient != kNone) gradients_.pop_back();
            pieces_.pop_back();
        }
        return;
    }
    // Ops under the same clip share one stored copy and refer to it by index, so a later SetClip
    // does not affect work already recorded.
    if (!clipRecorded_) {
        clips_.push_back(clip_);
        clipRecorded_ = true;
    }
    if (bands_.empty() || bandsHeight_ != h || bandsPitch_ != surface_->pitch) {
        // Bands of about 192 KB of pixels: with the recorded work they stay in a core's cache.
        // (Nothing is recorded yet when the surface changes: Release resolves first.)
        bandsHeight_ = h;
        bandsPitch_ = surface_->pitch;
        // A surface 1920 wide with a pitch of 7680 gets 196608 / 7680 = 25 rows a band; 1080 rows
        // then make 44 bands, the last with 5 rows. Very wide surfaces still get 8 rows a band.
        bandRows_ = std::clamp(196608 / std::max(surface_->pitch, 4), 8, std::max(h, 8));
        bands_.assign(static_cast<size_t>((h + bandRows_ - 1) / bandRows_), {});
    }
    const uint32_t id = static_cast<uint32_t>(ops_.size());
    ops_.push_back(Op{kind, static_cast<uint32_t>(clips_.size() - 1), index});
    // The op is listed in every band it touches: with 25 rows a band, rows 20 to 59 go into bands
    // 0, 1 and 2. Ids are appended in the order of the calls, which keeps later shapes on top
    // within each band.
    for (int b = y0 / bandRows_, last = (y1 - 1) / bandRows_; b <= last; ++b) bands_[static_cast<size_t>(b)].push_back(id);
}

void SoftwareCanvas::DropRecorded() {
    for (ImageOp& op : images_) SDL_FreeSurface(op.image);
    images_.clear();
    for (SDL_Surface* s : sources_) SDL_FreeSurface(s);
    sources_.clear();
    ops_.clear();
    tris_.clear();
    pieces_.clear();
    piecePoints_.clear();
    ramps_.clear();
    gradients_.clear();
    clips_.clear();
    // The list of clips is now empty, so the current clip must be stored again before the next op
    // can refer to it.
    clipRecorded_ = false;
    // Only the contents go; the bands themselves stay, so the next frame can reuse their memory.
    for (auto& b : bands_) b.clear();
}

// Works through one band at a time, running its ops in recorded order. An op that spans several
// bands runs once in each, held to that band's rows by cy0_ and cy1_, so the drawing functions
// must respect these limits and must not change the recorded data.
void SoftwareCanvas::Resolve() {
    if (ops_.empty()) return;
    if (!surface_) {
        DropRecorded();
        return;
    }
    const int h = surface_->h;
    for (size_t b = 0; b < bands_.size(); ++b) {
        const int by0 = static_cast<int>(b) * bandRows_, by1 = std::min(h, by0 + bandRows_);
        for (uint32_t id : bands_[b]) {
            const Op& op = ops_[id];
            const ClipRect& c = clips_[op.clip];
            cx0_ = c.x0;
            cx1_ = c.x1;
            cy0_ = std::max(c.y0, by0);
            cy1_ = std::min(c.y1, by1);
            if (cy0_ >= cy1_) continue;
            switch (op.kind) {
                case Op::Triangle: {
                    const Tri& t = tris_[op.index];
                    Fill(t.v[0], t.v[1], t.v[2]);
                    break;
                }
                case Op::Column: {
                    const Tri& t = tris_[op.index];
                    // A column needs only its two side vertices and the y of its other end, so of
                    // the third vertex nothing but the y is passed on.
                    FillColumn(t.v[0], t.v[1], t.v[2].position.y);
                    break;
                }
                case Op::Image:
                    DrawImage(images_[op.index]);
                    break;
                case Op::Piece:
                    DrawPiece(pieces_[op.index]);
                    break;
                case Op::Clear: {
                    // Not SDL_FillRect: it writes around the cache, and the band is drawn over next.
                    uint8_t* px = static_cast<uint8_t*>(surface_->pixels);
                    for (int y = cy0_; y < cy1_; ++y) {
                        uint32_t* w = reinterpret_cast<uint32_t*>(px + static_cast<ptrdiff_t>(y) * surface_->pitch) + cx0_;
                        FillWords(w, cx1_ - cx0_, op.index);
                    }
                    break;
                }
                case Op::Copy: {
                    const SDL_Surface* from = sources_[op.index];
                    const uint8_t* src = static_cast<const uint8_t*>(from->pixels);
                    uint8_t* px = static_cast<uint8_t*>(surface_->pixels);
                    // Each surface steps by its own pitch, as the two may pad their rows
                    // differently even though size and format agree.
                    for (int y = cy0_; y < cy1_; ++y)
                        std::memcpy(px + static_cast<ptrdiff_t>(y) * surface_->pitch + cx0_ * 4,
                                    src + static_cast<ptrdiff_t>(y) * from->pitch + cx0_ * 4,
                                    static_cast<size_t>(cx1_ - cx0_) * 4);
                    break;
                }
            }
        }
    }
    // References are given back only after the last band, since an image or source used in one
    // band may be needed again in a later one.
    DropRecorded();
}

// A triangle with an index out of range is skipped and the rest are still drawn; one or two
// leftover indices at the end are ignored.
void SoftwareCanvas::FillTriangles(std::span<const SDL_Vertex> v, std::span<const int> idx) {
    const size_t n = v.size();
    auto same = [](const SDL_Color& p, const SDL_Color& q) { return std::memcmp(&p, &q, sizeof(SDL_Color)) == 0; };
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        // A negative index turns into a huge size_t here, so the single comparison with n rejects
        // it too.
        size_t a = static_cast<size_t>(idx[i]), b = static_cast<size_t>(idx[i + 1]), c = static_cast<size_t>(idx[i + 2]);
        if (!(a < n && b < n && c < n)) continue;
        // Two triangles (a b c)(a c d) making an upright rectangle coloured across only: one
        // strip, each row the same few pixels, instead of two slivers set up row by row.
        if (surface_ && i + 5 < idx.size() && static_cast<size_t>(idx[i + 3]) == a && static_cast<size_t>(idx[i + 4]) == c) {
            const size_t d = static_cast<size_t>(idx[i + 5]);
            if (d < n) {
                const SDL_Vertex &A = v[a], &B = v[b], &C = v[c], &D = v[d];
                // For example A (10, 5), B (10, 50), C (12, 50), D (12, 5), with one colour on the
                // left side and one on the right. The width limit also turns away x values that
                // are infinite or NaN, whose difference cannot compare as at most 4.
                if (A.position.x == B.position.x && C.position.x == D.position.x && A.position.y == D.position.y &&
                    B.position.y == C.position.y && A.position.x != C.position.x && A.position.y != B.position.y &&
                    same(A.color, B.color) && same(C.color, D.color) && std::fabs(C.position.x - A.position.x) <= 4.0f &&
                    std::isfinite(A.position.y) && std::isfinite(B.position.y)) {
                    const float lo = std::min(A.position.y, B.position.y), hi = std::max(A.position.y, B.position.y);
                    SDL_Vertex bottom = A;
                    bottom.position.y = B.position.y;
                    tris_.push_back(Tri{{A, C, bottom}});
                    if (swapRB_)
                        for (SDL_Vertex& q : tris_.back().v) std::swap(q.color.r, q.color.b);
                    const Reach rows = ReachOf(lo, hi, surface_->h);
                    const Reach cols = ReachOf(std::min(A.position.x, C.position.x), std::max(A.position.x, C.position.x), surface_->w);
                    Record(Op::Column, static_cast<uint32_t>(tris_.size() - 1), rows.from, rows.to, cols.from, cols.to);
                    // Together with the loop's own step this passes over both triangles of the
                    // strip.
                    i += 3;
                    continue;
                }
            }
        }
        FillTriangle(v[a], v[b], v[c]);
    }
}

void SoftwareCanvas::BlendImage(SDL_Surface* image, int x, int y, uint8_t alphaMod) {
    if (!surface_ || !image || alphaMod == 0) return;
    ++image->refcount;  // the caller may free it before the canvas is resolved
    images_.push_back(ImageOp{image, x, y, alphaMod});
    Record(Op::Image, static_cast<uint32_t>(images_.size() - 1), y, y + image->h, x, x + image->w);
}

void SoftwareCanvas::BlendPicture(SDL_Surface* picture, int x, int y, const uint8_t tint[4], int shiftX, int shiftY) {
    // An alpha of zero in the tint would show nothing, so it is not recorded. Surfaces that need
    // locking are refused, because their pixels could not simply be read at Resolve.
    if (!surface_ || !picture || tint[3] == 0 || SDL_MUSTLOCK(picture)) return;
    if (picture->format->format != ImageFormatFor(surface_->format->format)) return;  // no such picture is made
    ++picture->refcount;  // the caller may free it before the canvas is resolved
    ImageOp op{picture, x, y, tint[3]};
    op.premultiplied = true;
    op.tint[0] = swapRB_ ? tint[2] : tint[0];
    op.tint[1] = tint[1];
    op.tint[2] = swapRB_ ? tint[0] : tint[2];
    op.shiftX = static_cast<uint8_t>(std::clamp(shiftX, 0, 255));
    op.shiftY = static_cast<uint8_t>(std::clamp(shiftY, 0, 255));
    images_.push_back(op);
    // A shift makes the picture reach one pixel further: 20 rows at y 10 cover rows 10 to 29, or
    // 10 to 30 with a vertical shift.
    Record(Op::Image, static_cast<uint32_t>(images_.size() - 1), y, y + picture->h + (op.shiftY ? 1 : 0), x,
           x + picture->w + (op.shiftX ? 1 : 0));
}

// Position and pivot are both in canvas pixels. With y pointing down, a positive angle turns
// clockwise: at 90 degrees a point 10 pixels right of the pivot lands 10 rows below it.
void SoftwareCanvas::BlendImageRotated(SDL_Surface* image, float x, float y, float angleDeg, SDL_FPoint pivot,
                                       uint8_t alphaMod) {
    if (!surface_ || !image || alphaMod == 0 || image->w <= 0 || image->h <= 0) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angleDeg) || !std::isfinite(pivot.x) ||
        !std::isfinite(pivot.y))
        return;
    // Far outside any picture: nothing to draw, and the float row arithmetic stays exact enough.
    constexpr float kFar = 1 << 22;
    if (std::fabs(x) > kFar || std::fabs(y) > kFar || std::fabs(pivot.x) > kFar || std::fabs(pivot.y) > kFar) return;
    const Uint32 want = ImageFormatFor(surface_->format->format);
    SDL_Surface* img = image;
    if (image->format->format != want || SDL_MUSTLOCK(image)) {
        // The converted surface is new and already carries one reference, while the other branch
        // adds one to the caller's. Either way the op owns exactly one, which is freed when it is
        // dropped.
        img = SDL_ConvertSurfaceFormat(image, want, 0);  // held as the reference
        if (!img) return;
    } else {
        ++image->refcount;  // the caller may free it before the canvas is resolved
    }
    const double rad = static_cast<double>(angleDeg) * 3.14159265358979323846 / 180.0;
    ImageOp op{img, 0, 0, alphaMod};
    op.turned = true;
    op.fx = x;
    op.fy = y;
    op.pivotX = pivot.x;
    op.pivotY = pivot.y;
    op.cs = static_cast<float>(std::cos(rad));
    op.sn = static_cast<float>(std::sin(rad));
    // Rows the bilinear footprint (half a texel beyond the picture) can reach.
    float lo = INFINITY, hi = -INFINITY;
    // A turned rectangle is highest and lowest at its corners, so the four corners are enough to
    // bound the rows.
    for (float qx : {x - 0.5f, x + static_cast<float>(img->w) + 0.5f})
        for (float qy : {y - 0.5f, y + static_cast<float>(img->h) + 0.5f}) {
            const float sy = pivot.y + op.sn * (qx - pivot.x) + op.cs * (qy - pivot.y);
            lo = std::min(lo, sy);
            hi = std::max(hi, sy);
        }
    images_.push_back(op);
    Record(Op::Image, static_cast<uint32_t>(images_.size() - 1), static_cast<int>(std::floor(lo)) - 1,
           static_cast<int>(std::ceil(hi)) + 1);
}

void SoftwareCanvas::FillTriangle(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    if (!surface_) return;
    const float lo = std::min({v0.position.y, v1.position.y, v2.position.y});
    const float hi = std::max({v0.position.y, v1.position.y, v2.position.y});
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;  // Fill would draw nothing
    tris_.push_back(Tri{{v0, v1, v2}});
    if (swapRB_)
        for (SDL_Vertex& v : tris_.back().v) std::swap(v.color.r, v.color.b);
    const Reach rows = ReachOf(lo, hi, surface_->h);
    const float left = std::min({v0.position.x, v1.position.x, v2.position.x});
    const float right = std::max({v0.position.x, v1.position.x, v2.position.x});
    // If the horizontal extent is not finite, the triangle counts as reaching every column, so it
    // is never dropped for lying beside the clip.
    const Reach cols = std::isfinite(left) && std::isfinite(right) ? ReachOf(left, right, surface_->w) : Reach{INT_MIN, INT_MAX};
    Record(Op::Triangle, static_cast<uint32_t>(tris_.size() - 1), rows.from, rows.to, cols.from, cols.to);
}

// Pieces and triangles are drawn in the order they were batched, as indexAt says how many indices
// come before a piece. With 12 indices and two pieces at 6, the first two triangles are drawn,
// then both pieces, then the last two triangles.
void SoftwareCanvas::FillBatch(const Tessellator& t) {
    const std::span<const int> idx(t.indices);
    size_t done = 0;
    for (const Tessellator::Piece& p : t.pieces) {
        const size_t at = std::min(p.indexAt, idx.size());
        if (at > done) FillTriangles(t.vertices, idx.subspan(done, at - done));
        // Never moves back, so a piece with a smaller indexAt than the one before does not cause
        // triangles to be drawn twice.
        done = std::max(done, at);
        if (size_t{p.firstPoint} + p.points > t.piecePoints.size() || size_t{p.firstRamp} + p.ramps > t.pieceRamps.size())
            continue;
        FillPiece(std::span<const SDL_FPoint>(t.piecePoints).subspan(p.firstPoint, p.points),
                  std::span<const Tessellator::Ramp>(t.pieceRamps).subspan(p.firstRamp, p.ramps), p.color,
                  p.graded ? &p.gradient : nullptr);
    }
    if (done < idx.size()) FillTriangles(t.vertices, idx.subspan(done));
}

// Everything is checked before anything is stored, so an early return leaves no partial record in
// the shared arrays. A zero alpha rules out a plain piece but not a graded one, whose colours come
// from the gradient.
void SoftwareCanvas::FillPiece(std::span<const SDL_FPoint> region, std::span<const Tessellator::Ramp> ramps, SDL_Color color,
                               const Tessellator::Gradient* gradient) {
    if (!surface_ || region.size() < 3 || (!gradient && color.a == 0)) return;
    if (gradient) {
        if (!std::isfinite(gradient->y)) return;
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(gradient->at[k]) || !std::isfinite(gradient->perRow[k])) return;
    }
    float lo = INFINITY, hi = -INFINITY, left = INFINITY, right = -INFINITY;
    for (const SDL_FPoint& p : region) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // The ramp's rows may be infinite, but not NaN, which would break the ordering by y0 below.
    for (const Tessellator::Ramp& r : ramps)
        if (!std::isfinite(r.a) || !std::isfinite(r.b) || !std::isfinite(r.c) || std::isnan(r.y0) || std::isnan(r.y1)) return;
    if (!(hi > lo)) return;
    // The starting offsets are taken before the points, ramps and gradient are appended, and so
    // point at this piece's own entries.
    PieceRec rec{static_cast<uint32_t>(piecePoints_.size()), static_cast<uint32_t>(region.size()),
                 static_cast<uint32_t>(ramps_.size()), static_cast<uint32_t>(ramps.size()),
                 gradient ? static_cast<uint32_t>(gradients_.size()) : kNone, {color.r, color.g, color.b, color.a}};
    if (swapRB_) std::swap(rec.rgba[0], rec.rgba[2]);
    if (gradient) {
        gradients_.push_back(*gradient);
        if (swapRB_) {
            std::swap(gradients_.back().at[0], gradients_.back().at[2]);
            std::swap(gradients_.back().perRow[0], gradients_.back().perRow[2]);
        }
    }
    piecePoints_.insert(piecePoints_.end(), region.begin(), region.end());
    for (const Tessellator::Ramp& r : ramps) {
        RampRec q{r.a, r.b, r.c, r.y0, r.y1, 0, 0};
        if (std::fabs(r.a) > 1e-6f) {
            // Solves a * x + b * y + c = 1 for x as s0 + s1 * y. With a 0.5, b 0.25 and c -2, s0
            // is 6 and s1 is -0.5, so at y 4 the crossing is at x 4. When a is nearly zero there
            // is no usable crossing and both stay 0.
            q.s0 = (1.0f - r.c) / r.a;
            q.s1 = -r.b / r.a;
        }
        ramps_.push_back(q);
    }
    auto earlier = [](const RampRec& x, const RampRec& y) { return x.y0 < y.y0; };
    if (ramps.size() <= 16) {
        // So few (most pieces have two): sorted in place, stably, as std::sort sorts so few, but
        // without its call.
        for (size_t i = rec.firstRamp + 1; i < ramps_.size(); ++i) {
            const RampRec q = ramps_[i];
            size_t j = i;
            for (; j > rec.firstRamp && earlier(q, ramps_[j - 1]); --j) ramps_[j] = ramps_[j - 1];
            ramps_[j] = q;
        }
    } else {
        // From firstRamp to the end lie only the ramps just added, so those of earlier pieces keep
        // their places.
        std::sort(ramps_.begin() + rec.firstRamp, ramps_.end(), earlier);
    }
    pieces_.push_back(rec);
    const Reach rows = ReachOf(lo, hi, surface_->h), cols = ReachOf(left, right, surface_->w);
    Record(Op::Piece, static_cast<uint32_t>(pieces_.size() - 1), rows.from, rows.to, cols.from, cols.to);
}

}  // namespace sdl
