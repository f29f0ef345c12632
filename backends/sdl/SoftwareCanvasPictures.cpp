// The span loops are the whole cost of a software frame; let the compiler vectorise them.
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such pragma and vectorises at -O2
#pragma GCC optimize("O3")
#endif
// Picture blits: texts, turned texts and premultiplied pictures laid over the canvas.
#include "backends/sdl/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/sdl/CanvasKernels.h"

namespace sdl {
using namespace kernels;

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

}  // namespace sdl
