#pragma once
// Internal to the software canvas (SoftwareCanvas*.cpp): the per-pixel and per-span arithmetic
// that its recorded shapes and pictures share. Every variant of a kernel (plain, SSE2, AVX2)
// gives the same bytes, so a picture does not depend on the processor that drew it.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#define QM_CANVAS_AVX2 1
#endif

namespace sdl::kernels {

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
inline bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// Sets n words to v, eight at a go.
__attribute__((target("avx2"))) void FillWordsAvx2(uint32_t* w, int n, uint32_t v);
// Blends whole groups of eight pixels; returns how many it did.
__attribute__((target("avx2"))) int BlendSpanAvx2(uint8_t* row, int n, int r, int g, int b, int a);
// Premultiplied "over" of whole groups of eight pixels; returns how many it did.
__attribute__((target("avx2"))) int OverSpanAvx2(uint8_t* d, const uint8_t* s, int n);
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

}  // namespace sdl::kernels
