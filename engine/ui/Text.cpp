/*
 * Turns a label's string into lines and a font size, then hands each non-empty line to the
 * renderer. Draw takes pixels per canvas unit from the screen matrix, gets a Layout from
 * ComputeLayout, and places the lines inside the pass rectangle. ComputeLayout reuses its last
 * result while its inputs are equal, and otherwise runs LayoutNow, which splits, wraps and
 * shrinks. Sizes stay in canvas units throughout and are multiplied by ppu only where the renderer
 * is involved.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <sstream>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The last piece is pushed even when empty, so the result has at least one line and "a\n" gives
// "a" and "". Dropping '\r' makes CRLF text split like LF text.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == '\n') {
            out.push_back(cur);
            cur.clear();
        } else if (ch != '\r') {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}

std::vector<std::string> WrapLine(const std::string& line, float maxWidth, Renderer& r, const TextStyle& st) {
    std::vector<std::string> out;
    std::istringstream words(line);
    std::string word, cur;
    // Extraction skips runs of whitespace, so wrapped lines lose leading and repeated spaces.
    while (words >> word) {
        std::string trial = cur.empty() ? word : cur + " " + word;
        // The width test is skipped for the first word of a line, so a word wider than maxWidth
        // stands whole on its own line and overflows.
        if (!cur.empty() && r.MeasureText(trial, st).x > maxWidth) {
            out.push_back(cur);
            cur = word;
        } else {
            cur = trial;
        }
    }
    out.push_back(cur);  // an empty line stays a line
    return out;
}

// The turn on screen of a label drawn through m, read from where its up direction lands: a
// label mirrored left to right (a flipped parent) still reads upright rather than upside down.
float ScreenRotation(const Affine& m) {
    if (!std::isfinite(m.c) || !std::isfinite(m.d) || (m.c == 0 && m.d == 0)) return 0;
    // Local up is +y; on screen (y down) an upright label's up points to -y, at -90 degrees.
    float deg = std::atan2(m.d, m.c) * kRad2Deg + 90.0f;
    // Upright text has up at (0, -1): atan2 gives -90 and the sum is 0. Up pointing left, (-1, 0),
    // gives 180 + 90 = 270, brought back here to -90.
    if (deg > 180.0f) deg -= 360.0f;
    if (deg <= -180.0f) deg += 360.0f;
    return std::fabs(deg) < 1e-3f ? 0.0f : deg;
}

}  // namespace

Text::Layout Text::ComputeLayout(Renderer& renderer, float ppu) const {
    Rect r = PassRect();
    const bool measures = wrap || bestFit;
    // Any new field that changes line breaks or the fitted size must join this key, or a stale
    // layout is returned. Without wrap or bestFit the cache is bypassed, so the text is not
    // copied.
    LayoutKey key{measures ? text : std::string(), fontSize, minFontSize, lineSpacing, r.w, r.h, ppu, wrap, bestFit, bold};
    if (measures && hasLast_ && key == lastKey_) return lastLayout_;
    Layout lay = LayoutNow(renderer, ppu, r);
    if (measures) {
        lastKey_ = std::move(key);
        lastLayout_ = lay;
        hasLast_ = true;
    }
    return lay;
}

Text::Layout Text::LayoutNow(Renderer& renderer, float ppu, const Rect& r) const {
    float size = std::max(1.0f, fontSize);
    // Capping the minimum at the starting size means a minFontSize above fontSize never enlarges
    // the label.
    const float minSize = std::min(size, std::max(1.0f, minFontSize));
    Layout lay;
    for (;;) {
        TextStyle st;
        st.size = size * ppu;
        st.bold = bold;
        lay.lines.clear();
        for (auto& l : SplitLines(text)) {
            if (wrap && r.w > 0) {
                for (auto& w : WrapLine(l, r.w * ppu, renderer, st)) lay.lines.push_back(w);
            } else {
                lay.lines.push_back(l);
            }
        }
        lay.size = size;
        if (!bestFit || size <= minSize) break;
        float widest = 0;
        for (auto& l : lay.lines) widest = std::max(widest, renderer.MeasureText(l, st).x / ppu);
        float height = size * lineSpacing * static_cast<float>(lay.lines.size());
        // A side of zero or less sets no limit, and the height gets 1% of slack.
        if ((r.w <= 0 || widest <= r.w) && (r.h <= 0 || height <= r.h * 1.01f)) break;
        // Each retry takes 10% off, 48 to 43.2 to 38.88, and wraps afresh because smaller text
        // breaks elsewhere. The clamp lands exactly on minSize, which ends the loop even if the
        // text still overflows.
        size = std::max(minSize, size * 0.9f);
    }
    return lay;
}

void Text::Draw(RenderContext& ctx) {
    GameObject* go = gameObject();
    if (!go || text.empty()) return;
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    Affine m = ScreenMatrix(ctx);
    float ppu = m.ScaleY();
    // ComputeLayout divides measured widths by ppu, so a collapsed scale has to leave before it.
    if (ppu <= 1e-6f) return;
    Layout lay = ComputeLayout(ctx.renderer, ppu);
    Rect r = PassRect();
    const float lineH = lay.size * lineSpacing;
    const float block = lineH * static_cast<float>(lay.lines.size());
    float top;  // local y of the top of the first line
    switch (verticalAlignment) {
        case VerticalAlign::Top: top = r.y + r.h; break;
        case VerticalAlign::Bottom: top = r.y + block; break;
        default: top = r.y + r.h / 2 + block / 2; break;
    }
    float x = alignment == TextAlign::Left ? r.x : alignment == TextAlign::Right ? r.x + r.w : r.x + r.w / 2;
    TextStyle st;
    st.size = lay.size * ppu;
    st.color = c;
    st.align = alignment;
    st.bold = bold;
    st.outline = outlineWidth * ppu;
    st.outlineColor = outlineColor.WithAlpha(outlineColor.a * c.a);
    st.rotation = ScreenRotation(m);
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        if (lay.lines[i].empty()) continue;
        // This is the middle of line i. With r.y = -50, r.h = 100, middle alignment and two lines
        // of 46, top is 46 and the lines sit at 23 and -23.
        float y = top - lineH * (static_cast<float>(i) + 0.5f);
        ctx.renderer.DrawText(lay.lines[i], m.Apply({x, y}), st);
    }
}

}  // namespace engine
