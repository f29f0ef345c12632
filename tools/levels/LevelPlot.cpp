/*
 * Draws the difficulty chart into an RGB pixel buffer and returns it as PNG bytes. Png maps levels
 * and shares to pixels and paints from back to front, since later shapes overwrite earlier ones.
 * Encode then compresses the finished rows with zlib and wraps them in chunks.
 */
#include "tools/levels/LevelPlot.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace levels {

namespace {

constexpr int kW = 1200, kH = 520;
constexpr int kLeft = 60, kRight = 20, kTop = 20, kBottom = 50;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kGrid{225, 228, 235}, kAxis{60, 60, 70}, kLine{40, 110, 200},
    kBoss{215, 50, 50}, kBlock{240, 150, 30}, kChallenge{130, 60, 170}, kGreedy{60, 60, 70}, kRun{40, 160, 80};

struct Canvas {
    // Three bytes per pixel, row after row; 255 everywhere starts the canvas white.
    std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(kW * kH * 3), 255);
    void Set(int x, int y, Rgb c) {
        // Pixels off the canvas are dropped here, so the shapes built on Set may overhang an edge.
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        uint8_t* p = &px[static_cast<size_t>((y * kW + x) * 3)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void Rect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
    }
    void Line(int x0, int y0, int x1, int y1, Rgb c, int thick) {
        // Stepping along the longer axis leaves no gaps, and the minimum of 1 avoids dividing by
        // zero when both ends coincide.
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            // Thickness 3 covers x - 1 to x + 1; thickness 2 covers x - 1 to x.
            Rect(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
        }
    }
    void Diamond(int cx, int cy, int r, Rgb c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -(r - std::abs(dy)); dx <= r - std::abs(dy); ++dx) Set(cx + dx, cy + dy, c);
    }
    // Digits and "%" from a 3 x 5 font, each cell `s` pixels wide.
    void Text(int x, int y, const std::string& s, int scale, Rgb c) {
        static const std::array<const char*, 11> glyphs = {
            "111101101101111", "010110010010111", "111001111100111", "111001111001111",
            "101101111001001", "111100111001111", "111100111101111", "111001001001001",
            "111101111101111", "111101111001111", "101001010100101"};
        for (char ch : s) {
            const int g = ch == '%' ? 10 : ch - '0';
            if (g >= 0 && g <= 10)
                for (int i = 0; i < 15; ++i)
                    if (glyphs[static_cast<size_t>(g)][i] == '1')
                        Rect(x + (i % 3) * scale, y + (i / 3) * scale, x + (i % 3) * scale + scale - 1,
                             y + (i / 3) * scale + scale - 1, c);
            // Three cells plus a blank one: 8 pixels per character at scale 2. A character without
            // a glyph still takes this space.
            x += 4 * scale;
        }
    }
};

// The length counts the data alone, while the CRC also covers the four type bytes, so `start` is
// taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    be32(static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> Encode(const Canvas& c) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>((kW * 3 + 1) * kH));
    for (int y = 0; y < kH; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), c.px.begin() + y * kW * 3, c.px.begin() + (y + 1) * kW * 3);
    }
    // `size` goes in as the buffer's capacity and comes back as the compressed length, hence the
    // resize below. A failed compression yields an empty vector.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    z.resize(size);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Width and height are big-endian: 1200 becomes 0, 0, 4, 176. Then come 8 bits per channel and
    // colour type 2, RGB, which must match the three-byte pixels of the canvas.
    std::vector<uint8_t> ihdr = {0, 0, kW >> 8, kW & 0xff, 0, 0, kH >> 8, kH & 0xff, 8, 2, 0, 0, 0};
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> LevelPlot::Png(const std::vector<Point>& main, const std::vector<Challenge>& challenges) {
    Canvas c;
    // At least 1, so X can divide by it when there are no levels.
    const int n = std::max<int>(1, static_cast<int>(main.size()));
    const int plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
    // Each level sits in the middle of its slot, so level 0.5 is the left edge of the plot and n +
    // 0.5 the right.
    auto X = [&](double level) { return kLeft + static_cast<int>(std::lround((level - 0.5) * plotW / n)); };
    // Rows grow downwards, so the share is flipped: 1 lands at 20, 0.5 at 245 and 0 at 470.
    auto Y = [&](double share) { return kTop + static_cast<int>(std::lround((1.0 - share) * plotH)); };

    for (int q = 0; q <= 4; ++q) {
        const int y = Y(q / 4.0);
        c.Line(kLeft, y, kW - kRight, y, kGrid, 1);
        c.Text(8, y - 5, std::to_string(q * 25) + "%", 2, kAxis);
    }
    // The half puts the line between levels 10 and 11, where the block means also change.
    for (int l = 10; l <= n; l += 10) {
        c.Line(X(l + 0.5), kTop, X(l + 0.5), kTop + plotH, kGrid, 1);
        const std::string label = std::to_string(l);
        c.Text(X(l + 0.5) - static_cast<int>(label.size()) * 4, kTop + plotH + 12, label, 2, kAxis);
    }
    c.Line(kLeft, kTop, kLeft, kTop + plotH, kAxis, 2);
    c.Line(kLeft, kTop + plotH, kW - kRight, kTop + plotH, kAxis, 2);

    // Block means of ten levels.
    for (int b = 0; b * 10 < static_cast<int>(main.size()); ++b) {
        double sum = 0;
        int count = 0;
        for (int i = b * 10; i < std::min<int>(b * 10 + 10, static_cast<int>(main.size())); ++i, ++count)
            sum += main[static_cast<size_t>(i)].lose;
        const int y = Y(sum / count);
        c.Line(X(b * 10 + 0.5), y, X(b * 10 + count + 0.5), y, kBlock, 3);
    }
    // `last` equal to the size means no point has been met yet. Runs are skipped without moving
    // it, so the line joins the levels on either side of them.
    for (size_t i = 0, last = main.size(); i < main.size(); ++i) {
        if (main[i].run) continue;
        if (last < main.size())
            c.Line(X(static_cast<double>(last + 1)), Y(main[last].lose), X(static_cast<double>(i + 1)), Y(main[i].lose), kLine, 2);
        last = i;
    }
    for (size_t i = 0; i < main.size(); ++i) {
        const int x = X(static_cast<double>(i + 1)), y = Y(main[i].lose);
        if (main[i].boss) c.Rect(x - 3, y - 3, x + 3, y + 3, kBoss);
        if (main[i].run) c.Diamond(x, y - 5, 4, kRun);
        // The greedy mark keeps a fixed height just above the bottom axis, whatever the level's
        // share.
        if (main[i].greedyLoses) c.Rect(x - 1, kTop + plotH - 8, x + 1, kTop + plotH - 3, kGreedy);
    }
    for (const auto& ch : challenges) c.Diamond(X(ch.rank), Y(ch.lose), 6, kChallenge);
    return Encode(c);
}

}  // namespace levels
