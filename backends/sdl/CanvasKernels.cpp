// The span loops are the whole cost of a software frame; let the compiler vectorise them.
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such pragma and vectorises at -O2
#pragma GCC optimize("O3")
#endif
#include "backends/sdl/CanvasKernels.h"

#if QM_CANVAS_AVX2
#include <immintrin.h>

namespace sdl::kernels {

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
// A function of its own, not a lambda: a lambda does not take the AVX2 target of the function
// around it, and an optimising build then refuses to inline the intrinsics into it.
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

}  // namespace sdl::kernels
#endif
