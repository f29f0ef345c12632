// The span loops are the whole cost of a software frame; let the compiler vectorise them (g++
// only: clang has no such pragma and vectorises at -O2 already).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif
#include "backends/sdl/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QM_CANVAS_AVX2 1
#endif

namespace sdl {
namespace {
inline void FillWords(uint32_t* w, int n, uint32_t v);
}  // namespace

SoftwareCanvas::~SoftwareCanvas() {
    DropRecorded();
    Release();
}

void SoftwareCanvas::Release() {
    Resolve();
    if (surface_) SDL_FreeSurface(surface_);  // an attached surface does not own its pixels
    surface_ = nullptr;
    attached_ = false;
}

bool SoftwareCanvas::Supports(Uint32 f) {
    if (f == SDL_PIXELFORMAT_RGBA32 || f == SDL_PIXELFORMAT_BGRA32) return true;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return f == SDL_PIXELFORMAT_RGB888;  // bytes B, G, R and one unused
#else
    return false;
#endif
}

void SoftwareCanvas::SetFormat(Uint32 f) {
    if (!Supports(f) || f == format_) return;
    format_ = f;
    if (!attached_) Release();  // the next Resize makes the surface in the new format
}

bool SoftwareCanvas::Resize(int w, int h) {
    if (surface_ && !attached_ && surface_->w == w && surface_->h == h) return true;
    Release();
    if (w <= 0 || h <= 0) return false;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format_);
    if (!surface_) return false;
    swapRB_ = format_ != SDL_PIXELFORMAT_RGBA32;
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SetClip(nullptr);
    return true;
}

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

void SoftwareCanvas::Detach() {
    if (attached_) Release();
}

void SoftwareCanvas::Clear(SDL_Color c) {
    if (!surface_) return;
    Record(Op::Clear, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255), clip_.y0, clip_.y1);
}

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
    clipRecorded_ = false;
}

void SoftwareCanvas::Record(Op::Kind kind, uint32_t index, int y0, int y1) {
    if (!clipRecorded_) {
        clips_.push_back(clip_);
        clipRecorded_ = true;
    }
    const int h = surface_->h;
    y0 = std::max({y0, clip_.y0, 0});
    y1 = std::min({y1, clip_.y1, h});
    if (y0 >= y1 || clip_.x0 >= clip_.x1) {
        if (kind == Op::Image) SDL_FreeSurface(images_[index].image);
        if (kind == Op::Image) images_.pop_back();
        if (kind == Op::Triangle) tris_.pop_back();
        if (kind == Op::Piece) {
            piecePoints_.resize(pieces_.back().firstPoint);
            ramps_.resize(pieces_.back().firstRamp);
            if (pieces_.back().gradient != kNone) gradients_.pop_back();
            pieces_.pop_back();
        }
        return;
    }
    if (bands_.empty() || bandsHeight_ != h || bandsPitch_ != surface_->pitch) {
        // Bands of about 192 KB of pixels: with the recorded work they stay in a core's cache.
        // (Nothing is recorded yet when the surface changes: Release resolves first.)
        bandsHeight_ = h;
        bandsPitch_ = surface_->pitch;
        bandRows_ = std::clamp(196608 / std::max(surface_->pitch, 4), 8, std::max(h, 8));
        bands_.assign(static_cast<size_t>((h + bandRows_ - 1) / bandRows_), {});
    }
    const uint32_t id = static_cast<uint32_t>(ops_.size());
    ops_.push_back(Op{kind, static_cast<uint32_t>(clips_.size() - 1), index});
    for (int b = y0 / bandRows_, last = (y1 - 1) / bandRows_; b <= last; ++b) bands_[static_cast<size_t>(b)].push_back(id);
}

void SoftwareCanvas::DropRecorded() {
    for (ImageOp& op : images_) SDL_FreeSurface(op.image);
    images_.clear();
    ops_.clear();
    tris_.clear();
    pieces_.clear();
    piecePoints_.clear();
    ramps_.clear();
    gradients_.clear();
    clips_.clear();
    clipRecorded_ = false;
    for (auto& b : bands_) b.clear();
}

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
            }
        }
    }
    DropRecorded();
}

void SoftwareCanvas::FillTriangles(std::span<const SDL_Vertex> v, std::span<const int> idx) {
    const size_t n = v.size();
    auto same = [](const SDL_Color& p, const SDL_Color& q) { return std::memcmp(&p, &q, sizeof(SDL_Color)) == 0; };
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        size_t a = static_cast<size_t>(idx[i]), b = static_cast<size_t>(idx[i + 1]), c = static_cast<size_t>(idx[i + 2]);
        if (!(a < n && b < n && c < n)) continue;
        // Two triangles (a b c)(a c d) making an upright rectangle coloured across only: one
        // strip, each row the same few pixels, instead of two slivers set up row by row.
        if (surface_ && i + 5 < idx.size() && static_cast<size_t>(idx[i + 3]) == a && static_cast<size_t>(idx[i + 4]) == c) {
            const size_t d = static_cast<size_t>(idx[i + 5]);
            if (d < n) {
                const SDL_Vertex &A = v[a], &B = v[b], &C = v[c], &D = v[d];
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
                    const int y0 = static_cast<int>(std::clamp(lo, -4.0f, static_cast<float>(surface_->h) + 4.0f)) - 1;
                    const int y1 = static_cast<int>(std::clamp(hi, -4.0f, static_cast<float>(surface_->h) + 4.0f)) + 2;
                    Record(Op::Column, static_cast<uint32_t>(tris_.size() - 1), y0, y1);
                    i += 3;
                    continue;
                }
            }
        }
        FillTriangle(v[a], v[b], v[c]);
    }
}

namespace {
// x / 255 for x in 0 .. 255*255, without a division.
inline int Div255(int x) { return (x + 1 + (x >> 8)) >> 8; }

inline uint32_t Word(int r, int g, int b) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) | 0xff000000u;
#else
    return (static_cast<uint32_t>(r) << 24) | (static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(b) << 8) | 0xffu;
#endif
}

// Straight-alpha "over" of one pixel, the rounding of Div255 in every channel; the colour
// channels two per multiply.
inline void Blend(uint8_t* p, int r, int g, int b, int a) {
    if (a >= 255) {
        const uint32_t w = Word(r, g, b);
        std::memcpy(p, &w, 4);
        return;
    }
    if (a <= 0) return;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    uint32_t d;
    std::memcpy(&d, p, 4);
    const uint32_t ia = static_cast<uint32_t>(255 - a), ua = static_cast<uint32_t>(a);
    const uint32_t rb = (static_cast<uint32_t>(r) | (static_cast<uint32_t>(b) << 16)) * ua + (d & 0x00ff00ffu) * ia;
    const uint32_t ga = static_cast<uint32_t>(g) * ua + ((d >> 8) & 0x00ff00ffu) * ia;  // alpha: its own part only
    auto div255 = [](uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; };
    const uint32_t out = (div255(rb) | (div255(ga) << 8)) + (ua << 24);
    std::memcpy(p, &out, 4);
#else
    const int ia = 255 - a;
    p[0] = static_cast<uint8_t>(Div255(r * a + p[0] * ia));
    p[1] = static_cast<uint8_t>(Div255(g * a + p[1] * ia));
    p[2] = static_cast<uint8_t>(Div255(b * a + p[2] * ia));
    p[3] = static_cast<uint8_t>(a + Div255(p[3] * ia));
#endif
}

inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

#if QM_CANVAS_AVX2
// Processors with AVX2 (checked once, at run time) fill and blend eight pixels a go, with the
// same arithmetic as the narrower loops below, so the picture is the same on every processor.
bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

__attribute__((target("avx2"))) void FillWordsAvx2(uint32_t* w, int n, uint32_t v) {
    const __m256i x = _mm256_set1_epi32(static_cast<int>(v));
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + i), x);
    for (; i < n; ++i) w[i] = v;
}

// Blends whole groups of eight pixels; returns how many it did.
__attribute__((target("avx2"))) int BlendSpanAvx2(uint8_t* row, int n, int r, int g, int b, int a) {
    auto lane = [](int v) { return static_cast<short>(static_cast<uint16_t>(v)); };
    const short cr = lane(r * a), cg = lane(g * a), cb = lane(b * a), ca = lane(255 * a);
    // Each pixel's four channels, for the four pixels a register widens at a time.
    const __m256i srcAll = _mm256_setr_epi16(cr, cg, cb, ca, cr, cg, cb, ca, cr, cg, cb, ca, cr, cg, cb, ca);
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(255 - a)), half = _mm256_set1_epi16(128), zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* q = reinterpret_cast<__m256i*>(row + static_cast<ptrdiff_t>(i) * 4);
        const __m256i d = _mm256_loadu_si256(q);
        // Within each half: pixels 0-1 and 2-3 widened, blended and packed back in order.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv), srcAll);
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv), srcAll);
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), half), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), half), 8);
        _mm256_storeu_si256(q, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// One half of OverSpanAvx2: four widened destination pixels times their source's 255 - alpha.
// A function of its own, not a lambda: a lambda does not inherit the AVX2 target of the function
// around it, and optimising builds refuse to inline the intrinsics into it.
__attribute__((target("avx2"))) inline __m256i ScaleByInverseAlphaAvx2(__m256i dv, __m256i iv, __m256i spread, __m256i one) {
    const __m256i ia = _mm256_shuffle_epi8(iv, spread);
    const __m256i x = _mm256_mullo_epi16(dv, ia);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// Premultiplied "over" of whole groups of eight pixels (the rounding of Div255); groups wholly
// opaque are copied and wholly clear ones skipped, as most of a picture is one or the other.
__attribute__((target("avx2"))) int OverSpanAvx2(uint8_t* d, const uint8_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256(), all = _mm256_set1_epi8(static_cast<char>(0xff));
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i one = _mm256_set1_epi16(1);
    // Each pixel's alpha spread over its four 16-bit lanes.
    const __m256i spread = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1, 6, -1, 6, -1,
                                            6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + static_cast<ptrdiff_t>(i) * 4));
        const __m256i alpha = _mm256_and_si256(src, alphaBytes);
        __m256i* q = reinterpret_cast<__m256i*>(d + static_cast<ptrdiff_t>(i) * 4);
        if (_mm256_testc_si256(alpha, alphaBytes)) {  // all opaque
            _mm256_storeu_si256(q, src);
            continue;
        }
        if (_mm256_testz_si256(alpha, alphaBytes)) continue;  // all clear
        const __m256i inv = _mm256_xor_si256(src, all);       // 255 - each byte
        const __m256i dst = _mm256_loadu_si256(q);
        const __m256i lo = ScaleByInverseAlphaAvx2(_mm256_unpacklo_epi8(dst, zero), _mm256_unpacklo_epi8(inv, zero), spread, one);
        const __m256i hi = ScaleByInverseAlphaAvx2(_mm256_unpackhi_epi8(dst, zero), _mm256_unpackhi_epi8(inv, zero), spread, one);
        _mm256_storeu_si256(q, _mm256_adds_epu8(src, _mm256_packus_epi16(lo, hi)));
    }
    return i;
}
#endif

inline void FillWords(uint32_t* w, int n, uint32_t v) {
#if QM_CANVAS_AVX2
    if (n >= 16 && HasAvx2()) {
        FillWordsAvx2(w, n, v);
        return;
    }
#endif
    std::fill(w, w + n, v);
}

// One colour over a span, two channels per multiply (red with blue, green with alpha).
inline void BlendSpan(uint8_t* row, int n, int r, int g, int b, int a) {
    if (a <= 0) return;
#if QM_CANVAS_AVX2 && SDL_BYTEORDER == SDL_LIL_ENDIAN
    if (n >= 8 && HasAvx2()) {
        const int done = BlendSpanAvx2(row, n, r, g, b, a);
        row += static_cast<ptrdiff_t>(done) * 4;
        n -= done;
    }
#endif
    const uint32_t ia = static_cast<uint32_t>(255 - a), ua = static_cast<uint32_t>(a);
    const uint32_t srb = (static_cast<uint32_t>(r) | (static_cast<uint32_t>(b) << 16)) * ua;
    const uint32_t sga = (static_cast<uint32_t>(g) | (255u << 16)) * ua;
    auto div255 = [](uint32_t x) { return ((x + 0x00800080u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; };
    int i = 0;
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
    // Four pixels at a time, every channel in a 16-bit lane, the same rounding as below.
    auto lane = [](uint32_t v) { return static_cast<short>(static_cast<uint16_t>(v)); };
    const __m128i src = _mm_setr_epi16(lane(r * ua), lane(g * ua), lane(b * ua), lane(255 * ua), lane(r * ua), lane(g * ua),
                                       lane(b * ua), lane(255 * ua));
    const __m128i inv = _mm_set1_epi16(lane(ia)), half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
    auto blend8 = [&](__m128i c) {  // c: two pixels' channels
        c = _mm_add_epi16(_mm_mullo_epi16(c, inv), src);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c, _mm_srli_epi16(c, 8)), half), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(row + static_cast<ptrdiff_t>(i) * 4);
        const __m128i d = _mm_loadu_si128(q);
        _mm_storeu_si128(q, _mm_packus_epi16(blend8(_mm_unpacklo_epi8(d, zero)), blend8(_mm_unpackhi_epi8(d, zero))));
    }
#endif
    uint32_t* w = reinterpret_cast<uint32_t*>(row);
    for (; i < n; ++i) {
        uint32_t d = w[i];
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        uint32_t rb = d & 0x00ff00ffu, ga = (d >> 8) & 0x00ff00ffu;
        w[i] = div255(srb + rb * ia) | (div255(sga + ga * ia) << 8);
#else
        uint32_t ga = d & 0x00ff00ffu, rb = (d >> 8) & 0x00ff00ffu;  // bytes R G B A: rb holds R,B
        w[i] = (div255(srb + rb * ia) << 8) | div255(sga + ga * ia);
#endif
    }
}

// One colour over a span: written outright when opaque, blended otherwise.
inline void PaintSpan(uint8_t* row, int n, int r, int g, int b, int a) {
    if (a == 255) FillWords(reinterpret_cast<uint32_t*>(row), n, Word(r, g, b));
    else BlendSpan(row, n, r, g, b, a);
}

// ceil for the span ends (std::ceil is a library call without SSE4.1), for values the callers
// keep within [-2, 2^20]: ceil(v) = K - floor(K - v), and K - v is positive, so floor is a
// plain truncation. Exact in double, with a single conversion on the row's critical path.
inline int FastCeil(float v) {
    constexpr double K = 1 << 20;
    return static_cast<int>(K) - static_cast<int>(K - static_cast<double>(v));
}

// The first row whose centre is at or below y, y kept near the rows lo to hi first (far-away
// or huge coordinates must not overflow the conversion).
inline int CeilRow(float y, int lo, int hi) {
    return static_cast<int>(std::ceil(std::clamp(y, static_cast<float>(lo) - 2.0f, static_cast<float>(hi) + 2.0f) - 0.5f));
}
}  // namespace

void SoftwareCanvas::BlendImage(SDL_Surface* image, int x, int y, uint8_t alphaMod) {
    if (!surface_ || !image || alphaMod == 0) return;
    ++image->refcount;  // the caller may free it before the canvas is resolved
    images_.push_back(ImageOp{image, x, y, alphaMod});
    Record(Op::Image, static_cast<uint32_t>(images_.size() - 1), y, y + image->h);
}

void SoftwareCanvas::BlendPicture(SDL_Surface* picture, int x, int y, const uint8_t tint[4], int shiftX, int shiftY) {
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
    Record(Op::Image, static_cast<uint32_t>(images_.size() - 1), y, y + picture->h + (op.shiftY ? 1 : 0));
}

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

void SoftwareCanvas::DrawImage(const ImageOp& op) {
    if (op.turned) {
        DrawTurnedImage(op);
        return;
    }
    if (op.premultiplied) {
        DrawPicture(op);
        return;
    }
    SDL_Surface* image = op.image;
    const int x = op.x, y = op.y;
    const uint8_t alphaMod = op.alphaMod;
    if (image->format->format != ImageFormatFor(surface_->format->format) || SDL_MUSTLOCK(image)) {
        SDL_Rect dst{x, y, image->w, image->h};
        SDL_Rect clip{cx0_, cy0_, cx1_ - cx0_, cy1_ - cy0_};
        SDL_SetClipRect(surface_, &clip);
        SDL_SetSurfaceAlphaMod(image, alphaMod);
        SDL_BlitSurface(image, nullptr, surface_, &dst);
        SDL_SetClipRect(surface_, nullptr);
        return;
    }
    const int x0 = std::max(x, cx0_), y0 = std::max(y, cy0_);
    const int x1 = std::min(x + image->w, cx1_), y1 = std::min(y + image->h, cy1_);
    if (x0 >= x1 || y0 >= y1) return;
    const uint8_t* src = static_cast<const uint8_t*>(image->pixels);
    // Same format as the canvas: channels 0 to 2 are blended as they are, whichever order.
    uint8_t* dst = static_cast<uint8_t*>(surface_->pixels);
    for (int py = y0; py < y1; ++py) {
        const uint8_t* s = src + static_cast<ptrdiff_t>(py - y) * image->pitch + static_cast<ptrdiff_t>(x0 - x) * 4;
        uint8_t* d = dst + static_cast<ptrdiff_t>(py) * surface_->pitch + static_cast<ptrdiff_t>(x0) * 4;
        for (int px = x0; px < x1; ++px, s += 4, d += 4) {
            int a = s[3];
            if (a == 0) continue;  // most of a text's box
            if (alphaMod != 255) a = Div255(a * alphaMod);
            Blend(d, s[0], s[1], s[2], a);
        }
    }
}

namespace {
// Premultiplied "over" of n pixels: each channel d = s + d * (255 - s.alpha) / 255.
inline void OverSpan(uint8_t* d, const uint8_t* s, int n) {
    int i = 0;
#if QM_CANVAS_AVX2
    if (n >= 8 && HasAvx2()) {
        i = OverSpanAvx2(d, s, n);
        s += static_cast<ptrdiff_t>(i) * 4;
        d += static_cast<ptrdiff_t>(i) * 4;
    }
#endif
    for (; i < n; ++i, s += 4, d += 4) {
        const int a = s[3];
        if (a == 0) continue;
        if (a == 255) {
            std::memcpy(d, s, 4);
            continue;
        }
        const int ia = 255 - a;
        for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::min(255, s[k] + Div255(d[k] * ia)));
    }
}

// The same with every source channel scaled by t first (a tint, a fade).
inline void OverSpanTinted(uint8_t* d, const uint8_t* s, int n, const int t[4]) {
    for (int i = 0; i < n; ++i, s += 4, d += 4) {
        const int a = Div255(s[3] * t[3]);
        if (a == 0) continue;
        const int ia = 255 - a;
        for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::min(255, Div255(s[k] * t[k]) + Div255(d[k] * ia)));
    }
}
}  // namespace

namespace {
// out = (a * (256 - wb) + b * wb + 128) / 256, byte by byte: one step of a bilinear blend.
inline void LerpBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n, int wb) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i wa16 = _mm_set1_epi16(static_cast<short>(256 - wb)), wb16 = _mm_set1_epi16(static_cast<short>(wb));
    auto mix = [&](__m128i p, __m128i q) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, wa16), _mm_mullo_epi16(q, wb16)), half), 8);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = mix(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<uint8_t>((a[i] * (256 - wb) + b[i] * wb + 128) >> 8);
}
}  // namespace

void SoftwareCanvas::DrawPicture(const ImageOp& op) {
    SDL_Surface* image = op.image;
    const int x = op.x, y = op.y;
    const int sx = op.shiftX, sy = op.shiftY;
    // Shifted, output pixel (x + j, y + i) blends the picture's pixels j - 1 and j of rows
    // i - 1 and i, those beyond its edges clear.
    const int outW = image->w + (sx ? 1 : 0), outH = image->h + (sy ? 1 : 0);
    const int x0 = std::max(x, cx0_), y0 = std::max(y, cy0_);
    const int x1 = std::min(x + outW, cx1_), y1 = std::min(y + outH, cy1_);
    if (x0 >= x1 || y0 >= y1) return;
    // Colour channels scaled by the tint and the fade together (the picture's colours carry
    // its alpha already), alpha by the fade.
    const int ta = op.alphaMod;
    const int t[4] = {Div255(op.tint[0] * ta), Div255(op.tint[1] * ta), Div255(op.tint[2] * ta), ta};
    const bool plain = t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255;
    const uint8_t* src = static_cast<const uint8_t*>(image->pixels);
    uint8_t* dst = static_cast<uint8_t*>(surface_->pixels);
    // Scratch for a shifted row: two padded rows (a clear pixel either side), their blend, and
    // the blend of that with itself a pixel along.
    const size_t padded = static_cast<size_t>(image->w + 2) * 4;
    if ((sx || sy) && shiftRows_.size() < padded * 4) shiftRows_.assign(padded * 4, 0);
    uint8_t *above = shiftRows_.data(), *below = above + padded, *mixed = below + padded, *out = mixed + padded;
    auto padRow = [&](uint8_t* into, int row) {
        if (row < 0 || row >= image->h) {
            std::memset(into, 0, padded);
            return;
        }
        std::memset(into, 0, 4);
        std::memcpy(into + 4, src + static_cast<ptrdiff_t>(row) * image->pitch, static_cast<size_t>(image->w) * 4);
        std::memset(into + padded - 4, 0, 4);
    };
    for (int py = y0; py < y1; ++py) {
        const uint8_t* s;
        if (sx || sy) {
            const int row = py - y;
            const uint8_t* v = below;
            padRow(below, row);
            if (sy) {
                padRow(above, row - 1);
                LerpBytes(mixed, below, above, padded, sy);
                v = mixed;
            }
            if (sx) {
                LerpBytes(out, v + 4, v, padded - 4, sx);  // out[j] from padded pixels j + 1 and j
                s = out;
            } else {
                s = v + 4;
            }
            s += static_cast<ptrdiff_t>(x0 - x) * 4;
        } else {
            s = src + static_cast<ptrdiff_t>(py - y) * image->pitch + static_cast<ptrdiff_t>(x0 - x) * 4;
        }
        uint8_t* d = dst + static_cast<ptrdiff_t>(py) * surface_->pitch + static_cast<ptrdiff_t>(x0) * 4;
        if (plain) OverSpan(d, s, x1 - x0);
        else OverSpanTinted(d, s, x1 - x0, t);
    }
}

namespace {
// Where lo < a + b * t < hi holds for t, as a closed range of whole t; empty when first > last.
inline void Within(float a, float b, float lo, float hi, float& first, float& last) {
    if (std::fabs(b) < 1e-7f) {
        if (!(a > lo && a < hi)) first = INFINITY;
        return;
    }
    float t0 = (lo - a) / b, t1 = (hi - a) / b;
    if (t0 > t1) std::swap(t0, t1);
    first = std::max(first, std::floor(t0) + 1.0f);
    last = std::min(last, std::ceil(t1) - 1.0f);
}
}  // namespace

// Kept out of line: the band loop that calls it is the hot path of every frame.
__attribute__((noinline)) void SoftwareCanvas::DrawTurnedImage(const ImageOp& op) {
    const SDL_Surface* image = op.image;
    const int w = image->w, h = image->h;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const uint8_t* src = static_cast<const uint8_t*>(image->pixels);
    uint8_t* dst = static_cast<uint8_t*>(surface_->pixels);
    const float cs = op.cs, sn = op.sn;
    for (int py = cy0_; py < cy1_; ++py) {
        // The texel coordinates (texel centres at whole numbers) of this row's pixel centres are
        // u0 + cs * px and v0 - sn * px: the pixel turned back about the pivot.
        const float dy = static_cast<float>(py) + 0.5f - op.pivotY;
        const float ex = 0.5f - op.pivotX;
        const float u0 = op.pivotX + cs * ex + sn * dy - op.fx - 0.5f;
        const float v0 = op.pivotY - sn * ex + cs * dy - op.fy - 0.5f;
        float first = static_cast<float>(cx0_), last = static_cast<float>(cx1_ - 1);
        Within(u0, cs, -1.0f, fw, first, last);
        Within(v0, -sn, -1.0f, fh, first, last);
        if (!(first <= last)) continue;
        const int x0 = static_cast<int>(first), x1 = static_cast<int>(last);
        uint8_t* d = dst + static_cast<ptrdiff_t>(py) * surface_->pitch + static_cast<ptrdiff_t>(x0) * 4;
        for (int px = x0; px <= x1; ++px, d += 4) {
            const float u = u0 + cs * static_cast<float>(px), v = v0 - sn * static_cast<float>(px);
            const float iuf = std::floor(u), ivf = std::floor(v);
            const int iu = static_cast<int>(iuf), iv = static_cast<int>(ivf);
            const uint32_t fu = static_cast<uint32_t>(std::clamp((u - iuf) * 256.0f + 0.5f, 0.0f, 256.0f));
            const uint32_t fv = static_cast<uint32_t>(std::clamp((v - ivf) * 256.0f + 0.5f, 0.0f, 256.0f));
            // Colours are weighted by their alpha: a clear texel's colour must not bleed in.
            uint32_t sa = 0, s0 = 0, s1 = 0, s2 = 0;
            auto tap = [&](int tx, int ty, uint32_t wt) {
                if (wt == 0 || tx < 0 || ty < 0 || tx >= w || ty >= h) return;
                const uint8_t* t = src + static_cast<ptrdiff_t>(ty) * image->pitch + static_cast<ptrdiff_t>(tx) * 4;
                const uint32_t wa = wt * t[3];  // at most 65536 * 255
                sa += wa;
                s0 += wa * t[0];  // the four weights add up to 65536: no sum passes 2^32
                s1 += wa * t[1];
                s2 += wa * t[2];
            };
            tap(iu, iv, (256 - fu) * (256 - fv));
            tap(iu + 1, iv, fu * (256 - fv));
            tap(iu, iv + 1, (256 - fu) * fv);
            tap(iu + 1, iv + 1, fu * fv);
            int a = static_cast<int>((sa + 32768u) >> 16);
            if (a == 0) continue;
            const int r = static_cast<int>((s0 + sa / 2) / sa), g = static_cast<int>((s1 + sa / 2) / sa),
                      b = static_cast<int>((s2 + sa / 2) / sa);
            if (op.alphaMod != 255) a = Div255(a * op.alphaMod);
            Blend(d, r, g, b, a);
        }
    }
}

void SoftwareCanvas::FillTriangle(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    if (!surface_) return;
    const float lo = std::min({v0.position.y, v1.position.y, v2.position.y});
    const float hi = std::max({v0.position.y, v1.position.y, v2.position.y});
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;  // Fill would draw nothing
    tris_.push_back(Tri{{v0, v1, v2}});
    if (swapRB_)
        for (SDL_Vertex& v : tris_.back().v) std::swap(v.color.r, v.color.b);
    // Rows whose centres it may cover, with a row to spare either side.
    const int y0 = static_cast<int>(std::clamp(lo, -4.0f, static_cast<float>(surface_->h) + 4.0f)) - 1;
    const int y1 = static_cast<int>(std::clamp(hi, -4.0f, static_cast<float>(surface_->h) + 4.0f)) + 2;
    Record(Op::Triangle, static_cast<uint32_t>(tris_.size() - 1), y0, y1);
}

void SoftwareCanvas::FillBatch(const Tessellator& t) {
    const std::span<const int> idx(t.indices);
    size_t done = 0;
    for (const Tessellator::Piece& p : t.pieces) {
        const size_t at = std::min(p.indexAt, idx.size());
        if (at > done) FillTriangles(t.vertices, idx.subspan(done, at - done));
        done = std::max(done, at);
        if (size_t{p.firstPoint} + p.points > t.piecePoints.size() || size_t{p.firstRamp} + p.ramps > t.pieceRamps.size())
            continue;
        FillPiece(std::span<const SDL_FPoint>(t.piecePoints).subspan(p.firstPoint, p.points),
                  std::span<const Tessellator::Ramp>(t.pieceRamps).subspan(p.firstRamp, p.ramps), p.color,
                  p.graded ? &p.gradient : nullptr);
    }
    if (done < idx.size()) FillTriangles(t.vertices, idx.subspan(done));
}

void SoftwareCanvas::FillPiece(std::span<const SDL_FPoint> region, std::span<const Tessellator::Ramp> ramps, SDL_Color color,
                               const Tessellator::Gradient* gradient) {
    if (!surface_ || region.size() < 3 || (!gradient && color.a == 0)) return;
    if (gradient) {
        if (!std::isfinite(gradient->y)) return;
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(gradient->at[k]) || !std::isfinite(gradient->perRow[k])) return;
    }
    float lo = INFINITY, hi = -INFINITY;
    for (const SDL_FPoint& p : region) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    for (const Tessellator::Ramp& r : ramps)
        if (!std::isfinite(r.a) || !std::isfinite(r.b) || !std::isfinite(r.c) || std::isnan(r.y0) || std::isnan(r.y1)) return;
    if (!(hi > lo)) return;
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
            q.s0 = (1.0f - r.c) / r.a;
            q.s1 = -r.b / r.a;
        }
        ramps_.push_back(q);
    }
    std::sort(ramps_.begin() + rec.firstRamp, ramps_.end(), [](const RampRec& x, const RampRec& y) { return x.y0 < y.y0; });
    pieces_.push_back(rec);
    const int y0 = static_cast<int>(std::clamp(lo, -4.0f, static_cast<float>(surface_->h) + 4.0f)) - 1;
    const int y1 = static_cast<int>(std::clamp(hi, -4.0f, static_cast<float>(surface_->h) + 4.0f)) + 2;
    Record(Op::Piece, static_cast<uint32_t>(pieces_.size() - 1), y0, y1);
}

void SoftwareCanvas::DrawPiece(const PieceRec& pc) {
    if (!surface_ || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    const SDL_FPoint* P = piecePoints_.data() + pc.firstPoint;
    const int n = static_cast<int>(pc.points);
    int top = 0;
    float by = P[0].y;
    for (int i = 1; i < n; ++i) {
        if (P[i].y < P[top].y) top = i;
        by = std::max(by, P[i].y);
    }
    const float ty = P[top].y;
    const int ry0 = std::max(cy0_, CeilRow(ty, cy0_, cy1_));
    const int ry1 = std::min(cy1_, CeilRow(by, cy0_, cy1_));
    if (ry0 >= ry1) return;

    // The two sides, each walked down from the top point: edge (i, j) holds the rows whose
    // centres lie from i's height up to (not including) j's, x stepped from i as a triangle does.
    struct Side {
        int i, j, step;
        float slope;
    };
    auto next = [n](int i, int step) { return (i + step + n) % n; };
    auto setSlope = [P](Side& s) {
        const SDL_FPoint a = P[s.i], b = P[s.j];
        s.slope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0.0f;
        if (!std::isfinite(s.slope)) s.slope = 0;  // an edge of no height next to a huge one
    };
    auto advance = [&](Side& s, float sy) {
        bool moved = false;
        for (int guard = 0; P[s.j].y <= sy && guard < n; ++guard) {
            s.i = s.j;
            s.j = next(s.j, s.step);
            moved = true;
        }
        if (moved) setSlope(s);
    };
    Side A{top, next(top, 1), 1, 0}, B{top, next(top, -1), -1, 0};
    setSlope(A);
    setSlope(B);

    const RampRec* R = ramps_.data() + pc.firstRamp;
    const uint32_t nr = pc.ramps;
    constexpr uint32_t kAllActive = 4;  // so few: each is tried on every row
    uint32_t cursor = 0;
    active_.clear();
    const bool fixed = nr <= kAllActive;
    // A piece of so few ramps (a stroke's segment, an edge's strip) sorts them once: those rising
    // to the right, those falling, those level.
    float fixA[kAllActive], fixL[kAllActive], fixR[kAllActive];
    int nFix = 0, fixNl = 0, fixNr = 0, leftOf[kAllActive], rightOf[kAllActive];
    if (fixed) {
        nFix = static_cast<int>(nr);
        for (int k = 0; k < nFix; ++k) {
            fixA[k] = R[k].a;
            if (R[k].a >= 0) fixL[fixNl] = R[k].a, leftOf[fixNl++] = k;
            if (R[k].a <= 0) fixR[fixNr] = R[k].a, rightOf[fixNr++] = k;
        }
    }

    int r = pc.rgba[0], g = pc.rgba[1], b = pc.rgba[2], a = pc.rgba[3];
    uint32_t word = Word(r, g, b);
    float fa = static_cast<float>(a);
    const Tessellator::Gradient* grad = pc.gradient != kNone ? &gradients_[pc.gradient] : nullptr;
    const int pitch = surface_->pitch;
    uint8_t* base = static_cast<uint8_t*>(surface_->pixels);

    for (int y = ry0; y < ry1; ++y) {
        const float sy = static_cast<float>(y) + 0.5f;
        advance(A, sy);
        advance(B, sy);
        const float xa = P[A.i].x + A.slope * (sy - P[A.i].y);
        const float xb = P[B.i].x + B.slope * (sy - P[B.i].y);
        const float xl = std::min(xa, xb), xr = std::max(xa, xb);
        if (nr > kAllActive) {
            while (cursor < nr && R[cursor].y0 <= sy) {
                if (R[cursor].y1 >= sy) active_.push_back(cursor);
                ++cursor;
            }
            active_.erase(std::remove_if(active_.begin(), active_.end(), [&](uint32_t k) { return R[k].y1 < sy; }),
                          active_.end());
        }
        if (xr < static_cast<float>(cx0_) - 1.0f || xl > static_cast<float>(cx1_) + 1.0f) continue;
        const int px0 = std::max(cx0_, FastCeil(std::max(xl, -2.0f) - 0.5f));
        const int px1 = std::min(cx1_, FastCeil(std::min(xr, static_cast<float>(cx1_) + 2.0f) - 0.5f));
        if (px0 >= px1) continue;
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
        if (grad) {  // this row's colour
            int c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = Clamp255(static_cast<int>(grad->at[k] + grad->perRow[k] * (sy - grad->y) + 0.5f));
            r = c[0], g = c[1], b = c[2], a = c[3];
            if (a == 0) continue;
            word = Word(r, g, b);
            fa = static_cast<float>(a);
        }

        // The pixels every ramp covers fully: a plain fill, no coverage per pixel.
        // Per active ramp on this row: coverage = ka * x + kb; all of them, then those rising to
        // the right, then those falling.
        float sl = -INFINITY, sr = INFINITY;
        const float xm = 0.5f * (xl + xr);
        float fixB[kAllActive], fixLb[kAllActive], fixRb[kAllActive];
        int na = nFix, nl = fixNl, nrr = fixNr;
        float *ka = fixA, *kb = fixB, *la = fixL, *lb = fixLb, *ra = fixR, *rb = fixRb;
        if (fixed) {
            for (int k = 0; k < nFix; ++k) {
                const RampRec& q = R[k];
                fixB[k] = q.b * sy + q.c;
                if (q.a > 1e-6f) sl = std::max(sl, q.s0 + q.s1 * sy);
                else if (q.a < -1e-6f) sr = std::min(sr, q.s0 + q.s1 * sy);
                else if (q.a * xm + fixB[k] < 1.0f + 1e-3f) sl = INFINITY;  // level across the row, and not full
            }
            for (int i = 0; i < fixNl; ++i) fixLb[i] = fixB[leftOf[i]];
            for (int i = 0; i < fixNr; ++i) fixRb[i] = fixB[rightOf[i]];
        } else {
            na = static_cast<int>(active_.size());
            if (rowRamps_.size() < active_.size() * 6) rowRamps_.resize(active_.size() * 6);
            ka = rowRamps_.data();
            kb = ka + na;
            la = kb + na, lb = la + na, ra = lb + na, rb = ra + na;
            nl = nrr = 0;
        }
        for (int k = 0; k < (fixed ? 0 : na); ++k) {
            const RampRec& q = R[active_[static_cast<size_t>(k)]];
            ka[k] = q.a;
            kb[k] = q.b * sy + q.c;
            if (q.a >= 0) la[nl] = ka[k], lb[nl++] = kb[k];
            if (q.a <= 0) ra[nrr] = ka[k], rb[nrr++] = kb[k];
            if (q.a > 1e-6f) sl = std::max(sl, q.s0 + q.s1 * sy);
            else if (q.a < -1e-6f) sr = std::min(sr, q.s0 + q.s1 * sy);
            else if (q.a * xm + kb[k] < 1.0f + 1e-3f) sl = INFINITY;  // level across the row, and not full
        }
        if (std::isnan(sl) || std::isnan(sr)) sl = INFINITY;  // ramps too steep to say: pixel by pixel
        const float lo = static_cast<float>(px0) - 1.0f, hi = static_cast<float>(px1) + 1.0f;
        int sp0 = FastCeil(std::clamp(sl, lo, hi) - 0.5f + 1e-3f);
        int sp1 = FastCeil(std::clamp(sr, lo, hi) - 0.5f - 1e-3f);
        sp0 = std::max(sp0, px0);
        sp1 = std::min(sp1, px1);
        const bool solid = sp0 < sp1;

        // Coverage pixel by pixel: the least ramp. Left of the full pixels only the ramps rising
        // to the right can be the least (the others are already above 1), and the other way
        // round on the right.
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
        // The row's colour in 16-bit lanes, alpha's lane 0: Blend's arithmetic, one pixel a go.
        const __m128i src = _mm_setr_epi16(static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), 0, 0, 0, 0, 0);
        const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
        auto blendAt = [&](uint8_t* p, int al) {
            if (al >= 255) {
                std::memcpy(p, &word, 4);
                return;
            }
            uint32_t d;
            std::memcpy(&d, p, 4);
            const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, _mm_set1_epi16(static_cast<short>(al))),
                                      _mm_mullo_epi16(dst, _mm_set1_epi16(static_cast<short>(255 - al))));
            x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
            x = _mm_add_epi16(x, _mm_setr_epi16(0, 0, 0, static_cast<short>(al), 0, 0, 0, 0));
            const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
            std::memcpy(p, &out, 4);
        };
#else
        auto blendAt = [&](uint8_t* p, int al) { Blend(p, r, g, b, al); };
#endif
        auto fringe = [&](int x0, int x1, const float* fa0, const float* fb0, int m) {
            auto put = [&](int x, float v) {
                if (!(v > 0)) return;
                blendAt(row + static_cast<ptrdiff_t>(x) * 4, v >= 1.0f ? a : static_cast<int>(v * fa + 0.5f));
            };
            if (m <= 1) {  // most often: one edge
                for (int x = x0; x < x1; ++x) put(x, m == 1 ? fa0[0] * (static_cast<float>(x) + 0.5f) + fb0[0] : 1.0f);
                return;
            }
            for (int x = x0; x < x1; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                float v = fa0[0] * cx + fb0[0];
                for (int k = 1; k < m; ++k) v = std::min(v, fa0[k] * cx + fb0[k]);
                put(x, v);
            }
        };
        if (!solid) {
            fringe(px0, px1, ka, kb, na);
            continue;
        }
        fringe(px0, sp0, la, lb, nl);
        PaintSpan(row + static_cast<ptrdiff_t>(sp0) * 4, sp1 - sp0, r, g, b, a);
        fringe(sp1, px1, ra, rb, nrr);
    }
}

void SoftwareCanvas::FillColumn(const SDL_Vertex& a, const SDL_Vertex& c, float bottom) {
    if (!surface_ || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    const float xa = a.position.x, xc = c.position.x;
    const float ty = std::min(a.position.y, bottom), by = std::max(a.position.y, bottom);
    const float xl = std::min(xa, xc), xr = std::max(xa, xc);
    if (xr < static_cast<float>(cx0_) - 1.0f || xl > static_cast<float>(cx1_) + 1.0f) return;
    const int px0 = std::max(cx0_, FastCeil(std::max(xl, -2.0f) - 0.5f));
    const int px1 = std::min(cx1_, FastCeil(std::min(xr, static_cast<float>(cx1_) + 2.0f) - 0.5f));
    const int ry0 = std::max(cy0_, CeilRow(ty, cy0_, cy1_));
    const int ry1 = std::min(cy1_, CeilRow(by, cy0_, cy1_));
    if (px0 >= px1 || ry0 >= ry1) return;
    // Each column's colour, as the triangles' planes give it (the plane runs across only).
    constexpr int kMax = 8;
    int cols = std::min(px1 - px0, kMax);
    uint8_t col[kMax][4];
    const uint8_t ca[4] = {a.color.r, a.color.g, a.color.b, a.color.a}, cc[4] = {c.color.r, c.color.g, c.color.b, c.color.a};
    for (int k = 0; k < 4; ++k) {
        const float d = (static_cast<float>(cc[k]) - static_cast<float>(ca[k])) / (xc - xa);
        for (int i = 0; i < cols; ++i) {
            const float fx = static_cast<float>(px0 + i) + 0.5f - xa;
            col[i][k] = static_cast<uint8_t>(Clamp255((static_cast<int>((static_cast<float>(ca[k]) + d * fx) * 65536.0f) + 32768) >> 16));
        }
    }
    const int pitch = surface_->pitch;
    uint8_t* base = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(px0) * 4;
    for (int y = ry0; y < ry1; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
        for (int i = 0; i < cols; ++i, row += 4) Blend(row, col[i][0], col[i][1], col[i][2], col[i][3]);
    }
    return;
}

void SoftwareCanvas::Fill(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    if (!surface_ || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    const float x0 = v0.position.x, y0 = v0.position.y, x1 = v1.position.x, y1 = v1.position.y;
    const float x2 = v2.position.x, y2 = v2.position.y;
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!std::isfinite(area) || !(std::fabs(area) > 1e-6f)) return;
    // Wholly beside the clip (off-screen towers): nothing to do, not even row by row.
    if (std::max({x0, x1, x2}) < static_cast<float>(cx0_) - 0.5f || std::min({x0, x1, x2}) > static_cast<float>(cx1_) + 0.5f)
        return;
    if (std::max({y0, y1, y2}) < static_cast<float>(cy0_) - 0.5f || std::min({y0, y1, y2}) > static_cast<float>(cy1_) + 0.5f)
        return;

    const bool uniform = std::memcmp(&v0.color, &v1.color, sizeof(SDL_Color)) == 0 &&
                         std::memcmp(&v0.color, &v2.color, sizeof(SDL_Color)) == 0;
    if (uniform && v0.color.a == 0) return;
    const bool opaque = v0.color.a == 255 && v1.color.a == 255 && v2.color.a == 255;
    // One colour whose coverage fades (the feathered fringe of every shape): only alpha is
    // stepped along a row.
    const bool fadeOnly = !uniform && v0.color.r == v1.color.r && v0.color.r == v2.color.r && v0.color.g == v1.color.g &&
                          v0.color.g == v2.color.g && v0.color.b == v1.color.b && v0.color.b == v2.color.b;

    // Colour as a plane over the triangle, stepped in 16.16 fixed point along a row (one colour,
    // or one colour fading, needs fewer planes).
    const float inv = 1.0f / area;
    float c0[4] = {static_cast<float>(v0.color.r), static_cast<float>(v0.color.g), static_cast<float>(v0.color.b),
                   static_cast<float>(v0.color.a)};
    float dx[4] = {}, dy[4] = {};
    if (!uniform) {
        auto f = [](const SDL_Color& c, int k) {
            return static_cast<float>(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
        };
        for (int k = fadeOnly ? 3 : 0; k < 4; ++k) {
            float d1 = f(v1.color, k) - c0[k], d2 = f(v2.color, k) - c0[k];
            dx[k] = (d1 * (y2 - y0) - d2 * (y1 - y0)) * inv;
            dy[k] = (d2 * (x1 - x0) - d1 * (x2 - x0)) * inv;
        }
    }

    // Vertices by height: the long edge runs from top to bottom, the two short ones meet at the
    // middle vertex.
    const SDL_FPoint* p[3] = {&v0.position, &v1.position, &v2.position};
    if (p[1]->y < p[0]->y) std::swap(p[0], p[1]);
    if (p[2]->y < p[1]->y) std::swap(p[1], p[2]);
    if (p[1]->y < p[0]->y) std::swap(p[0], p[1]);
    const float ty = p[0]->y, my = p[1]->y, by = p[2]->y;
    if (by <= ty) return;
    const float longSlope = (p[2]->x - p[0]->x) / (by - ty);
    const float topSlope = my > ty ? (p[1]->x - p[0]->x) / (my - ty) : 0.0f;
    const float bottomSlope = by > my ? (p[2]->x - p[1]->x) / (by - my) : 0.0f;
    // Colour that changes only from row to row (vertical gradients): each row is one colour.
    const bool rowUniform = !uniform && std::fabs(dx[0]) < 1e-3f && std::fabs(dx[1]) < 1e-3f &&
                            std::fabs(dx[2]) < 1e-3f && std::fabs(dx[3]) < 1e-3f;

    int ry0 = std::max(cy0_, CeilRow(ty, cy0_, cy1_));
    int ry1 = std::min(cy1_, CeilRow(by, cy0_, cy1_));
    const int pitch = surface_->pitch;
    uint8_t* base = static_cast<uint8_t*>(surface_->pixels);
    for (int y = ry0; y < ry1; ++y) {
        const float sy = static_cast<float>(y) + 0.5f;
        const float xa = p[0]->x + longSlope * (sy - ty);
        const float xb = sy < my ? p[0]->x + topSlope * (sy - ty) : p[1]->x + bottomSlope * (sy - my);
        const float xl = std::min(xa, xb), xr = std::max(xa, xb);
        if (xr < static_cast<float>(cx0_) - 1.0f || xl > static_cast<float>(cx1_) + 1.0f) continue;
        int px0 = std::max(cx0_, FastCeil(std::max(xl, -2.0f) - 0.5f));
        int px1 = std::min(cx1_, FastCeil(std::min(xr, static_cast<float>(cx1_) + 2.0f) - 0.5f));
        if (px0 >= px1) continue;
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(px0) * 4;
        if (uniform) {
            PaintSpan(row, px1 - px0, v0.color.r, v0.color.g, v0.color.b, v0.color.a);
            continue;
        }
        const float fx = static_cast<float>(px0) + 0.5f - x0, fy = sy - y0;
        if (rowUniform) {
            auto q = [&](int k) { return Clamp255(static_cast<int>(c0[k] + dx[k] * fx + dy[k] * fy + 0.5f)); };
            PaintSpan(row, px1 - px0, q(0), q(1), q(2), q(3));
            continue;
        }
        if (fadeOnly) {
            int ca = static_cast<int>((c0[3] + dx[3] * fx + dy[3] * fy) * 65536.0f) + 32768;
            const int da = static_cast<int>(dx[3] * 65536.0f);
            const int r = v0.color.r, g = v0.color.g, b = v0.color.b;
            for (int x = px0; x < px1; ++x, row += 4, ca += da) Blend(row, r, g, b, Clamp255(ca >> 16));
            continue;
        }
        int c[4], d[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = static_cast<int>((c0[k] + dx[k] * fx + dy[k] * fy) * 65536.0f) + 32768;
            d[k] = static_cast<int>(dx[k] * 65536.0f);
        }
        if (opaque) {
            uint32_t* w = reinterpret_cast<uint32_t*>(row);
            for (int x = px0; x < px1; ++x) {
                *w++ = Word(Clamp255(c[0] >> 16), Clamp255(c[1] >> 16), Clamp255(c[2] >> 16));
                c[0] += d[0];
                c[1] += d[1];
                c[2] += d[2];
            }
            continue;
        }
        for (int x = px0; x < px1; ++x, row += 4) {
            Blend(row, Clamp255(c[0] >> 16), Clamp255(c[1] >> 16), Clamp255(c[2] >> 16), Clamp255(c[3] >> 16));
            for (int k = 0; k < 4; ++k) c[k] += d[k];
        }
    }
}

}  // namespace sdl
