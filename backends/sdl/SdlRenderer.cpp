#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace sdl {
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {
// Splits at '\n' (a trailing '\r' of a line is dropped).
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& fontPath, Mode mode) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    canvasMode_ = mode == Mode::Canvas || (mode == Mode::Auto && software);
    std::string path = fontPath.empty() ? FindDefaultFont() : fontPath;
    if (path.empty())
        engine::Log::Error("text: no font found (install fonts-dejavu-core); labels will not be drawn");
    else
        text_.Open(renderer_, path, canvasMode_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = SDL_Rect{0, 0, w, h};
}

SdlRenderer::~SdlRenderer() {
    if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
}

void SdlRenderer::SetViewport(const SDL_Rect& viewport) {
    Flush();
    viewport_ = viewport;
    if (inFrame_) {
        SDL_RenderSetViewport(renderer_, &viewport_);
        ApplyClip();
    }
}

Vec2 SdlRenderer::ScreenSize() const {
    return {static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
}

void SdlRenderer::BeginFrame(Color clear) {
    if (inFrame_) Flush();
    inFrame_ = true;
    beginTicks_ = SDL_GetPerformanceCounter();
    current_ = {};
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, letterboxGrey, letterboxGrey, letterboxGrey, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &viewport_);
    SDL_Color c = ToSdlColor(clear);
    if (canvasMode_) {
        canvas_.Resize(std::max(viewport_.w, 1), std::max(viewport_.h, 1));
        canvas_.SetClip(nullptr);
        canvas_.Clear(c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_Rect all{0, 0, viewport_.w, viewport_.h};
    SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::EndFrame() {
    Flush();
    if (!clips_.empty()) {
        engine::Log::Warning("renderer: a frame ended with clips still pushed");
        clips_.clear();
        clipEmpty_ = false;
        ApplyClip();
    }
    if (canvasMode_) PresentCanvas();
    text_.EndFrame();
    last_ = current_;
    inFrame_ = false;
    ++framesRendered_;
    lastRenderSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - beginTicks_) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlRenderer::Flush() {
    if (batch_.Empty()) return;
    current_.triangles += static_cast<int>(batch_.indices.size() / 3);
    ++current_.geometryCalls;
    if (canvasMode_) {
        canvas_.FillTriangles(batch_.vertices, batch_.indices);
    } else {
        SDL_RenderGeometry(renderer_, nullptr, batch_.vertices.data(), static_cast<int>(batch_.vertices.size()),
                           batch_.indices.data(), static_cast<int>(batch_.indices.size()));
    }
    batch_.Clear();
}

void SdlRenderer::PresentCanvas() {
    SDL_Surface* s = canvas_.surface();
    if (!s) return;
    if (!canvasTexture_ || canvasTexW_ != s->w || canvasTexH_ != s->h) {
        if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
        canvasTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        canvasTexW_ = s->w;
        canvasTexH_ = s->h;
        if (!canvasTexture_) {
            engine::Log::Errorf("renderer: no texture for the picture: {}", SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(canvasTexture_, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(canvasTexture_, nullptr, s->pixels, s->pitch);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Rect dst{0, 0, viewport_.w, viewport_.h};
    SDL_RenderCopy(renderer_, canvasTexture_, nullptr, &dst);
}

void SdlRenderer::FillPolygon(std::span<const Vec2> points, Color color) {
    if (Clipped() || color.a <= 0) return;
    batch_.FillPolygon(points, color);
}

void SdlRenderer::FillPolygonColors(std::span<const Vec2> points, std::span<const Color> colors) {
    if (Clipped()) return;
    batch_.FillPolygon(points, colors);
}

void SdlRenderer::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    if (Clipped()) return;
    batch_.StrokePolyline(points, width, color, closed);
}

void SdlRenderer::FillCircle(Vec2 center, float radius, Color color) {
    if (Clipped() || color.a <= 0) return;
    batch_.FillCircle(center, radius, color);
}

void SdlRenderer::FillRect(const Rect& r, Color color) {
    if (Clipped()) return;
    batch_.FillRect(r, color, color);
}

void SdlRenderer::FillVerticalGradient(const Rect& r, Color top, Color bottom) {
    if (Clipped()) return;
    batch_.FillRect(r, top, bottom);
}

Vec2 SdlRenderer::MeasureText(const std::string& utf8, const engine::TextStyle& style) {
    auto lines = Lines(utf8);
    float w = 0;
    for (auto& l : lines) w = std::max(w, text_.Measure(l, style).x);
    float lineH = text_.Measure("", style).y;
    float h = lines.size() <= 1 ? lineH
                                : lineH + static_cast<float>(text_.LineSkip(style)) * static_cast<float>(lines.size() - 1);
    return {w, h};
}

void SdlRenderer::DrawText(const std::string& utf8, Vec2 pos, const engine::TextStyle& style) {
    if (Clipped() || utf8.empty() || style.color.a <= 0 || !text_.ready()) return;
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
    Flush();
    auto lines = Lines(utf8);
    const float lineH = text_.Measure("", style).y;
    const float skip = static_cast<float>(text_.LineSkip(style));
    const float blockH = lineH + skip * static_cast<float>(lines.size() - 1);
    float top = pos.y - blockH * 0.5f;
    const Uint8 alpha = static_cast<Uint8>(std::clamp(style.color.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextCache::Entry* e = text_.Get(lines[i], style);
        if (!e) continue;
        float x = pos.x;
        if (style.align == engine::TextAlign::Center) x -= static_cast<float>(e->w) * 0.5f;
        if (style.align == engine::TextAlign::Right) x -= static_cast<float>(e->w);
        float y = top + skip * static_cast<float>(i);
        if (canvasMode_ && e->surface) {
            SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e->w, e->h};
            SDL_SetSurfaceAlphaMod(e->surface, alpha);
            if (canvas_.surface()) SDL_BlitSurface(e->surface, nullptr, canvas_.surface(), &dst);
        } else if (e->texture) {
            SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(e->w), static_cast<float>(e->h)};
            SDL_SetTextureAlphaMod(e->texture, alpha);
            SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
        }
        ++current_.textDraws;
    }
}

void SdlRenderer::PushClip(const Rect& r) {
    Flush();
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        float x1 = std::min(c.x + c.w, p.x + p.w), y1 = std::min(c.y + c.h, p.y + p.h);
        c = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (clips_.empty()) {
        engine::Log::Warning("renderer: PopClip without a matching PushClip");
        return;
    }
    Flush();
    clips_.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    if (clips_.empty()) {
        clipEmpty_ = false;
        if (canvasMode_) canvas_.SetClip(nullptr);
        else SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    // SDL treats an empty clip rectangle as "no clipping"; an empty clip must hide everything.
    clipEmpty_ = !(c.w > 0 && c.h > 0) || x1 <= x0 || y1 <= y0;
    if (clipEmpty_) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    if (canvasMode_) canvas_.SetClip(&rect);
    else SDL_RenderSetClipRect(renderer_, &rect);
}

bool SdlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Flush();
    width = viewport_.w;
    height = viewport_.h;
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (canvasMode_) {
        SDL_Surface* s = canvas_.surface();
        if (!s) return false;
        const int rows = std::min(height, s->h), bytes = std::min(width, s->w) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                        static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, static_cast<size_t>(bytes));
        return true;
    }
    SDL_Rect prevClip;
    SDL_RenderGetClipRect(renderer_, &prevClip);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int rc = SDL_RenderReadPixels(renderer_, &viewport_, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    SDL_RenderSetViewport(renderer_, &viewport_);
    ApplyClip();
    if (rc != 0) {
        engine::Log::Errorf("renderer: cannot read the picture back: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace sdl
