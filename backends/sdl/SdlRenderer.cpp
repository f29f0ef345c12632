#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/render/PictureBounds.h"
#include "engine/core/Log.h"

namespace sdl {
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {
// Calls f(index, line) for each line of s split at '\n' (a trailing '\r' of a line is dropped),
// the lines being views into s: a label is drawn every frame, and most have one line.
template <class F>
void ForEachLine(std::string_view s, F&& f) {
    size_t start = 0, index = 0;
    while (true) {
        const size_t nl = s.find('\n', start);
        std::string_view line = s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(index++, line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

size_t LineCount(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) + 1; }

// The whole pixels an area of a partial frame covers.
SDL_Rect PixelsOf(const Rect& a) {
    return SDL_Rect{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                    static_cast<int>(std::ceil(a.x + a.w) - std::floor(a.x)),
                    static_cast<int>(std::ceil(a.y + a.h) - std::floor(a.y))};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& fontPath, Mode mode) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    canvasMode_ = mode == Mode::Canvas || (mode == Mode::Auto && software);
    batch_.usePieces = canvasMode_;
    // Only SDL's own software renderer draws into the window's surface; any other must not have
    // it asked for.
    windowSurface_ = canvasMode_ && software && SDL_RenderGetWindow(renderer_) && info.name &&
                     std::strcmp(info.name, "software") == 0;
    if (canvasMode_) {
        // The picture in the window's own format is copied to the screen as it is; in another
        // format SDL converts every pixel of every frame.
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        const Uint32 rgba = SDL_PIXELFORMAT_RGBA32;
        const Uint32 f = window ? SDL_GetWindowPixelFormat(window) : rgba;
        canvas_.SetFormat(SoftwareCanvas::Supports(f) ? f : rgba);
    }
    std::string path = fontPath.empty() ? FindDefaultFont() : fontPath;
    if (path.empty())
        engine::Log::Error("text: no font found (install fonts-dejavu-core); labels will not be drawn");
    else
        text_.Open(renderer_, path, canvasMode_, SoftwareCanvas::ImageFormatFor(canvas_.format()));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = SDL_Rect{0, 0, w, h};
}

SdlRenderer::~SdlRenderer() {
    pictures_.Clear();  // textures among them, while their renderer is still there
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    canvas_.Detach();
    if (under_) SDL_FreeSurface(under_);
    if (canvasLocked_) SDL_UnlockTexture(canvasTexture_);
    if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
}

void SdlRenderer::SetViewport(const SDL_Rect& viewport) {
    Flush();
    viewport_ = viewport;
    if (inFrame_ && !intoFrameTexture_) {
        SDL_RenderSetViewport(renderer_, &viewport_);
        ApplyClip();
    }
}

Vec2 SdlRenderer::ScreenSize() const {
    return {static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
}

void SdlRenderer::BeginFrame(Color clear) {
    partialOnOutput_ = false;
    if (inFrame_) Flush();
    inFrame_ = true;
    beginTicks_ = timeFrames ? SDL_GetPerformanceCounter() : 0;
    current_ = {};
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, letterboxGrey, letterboxGrey, letterboxGrey, 255);
    SDL_Color c = ToSdlColor(clear);
    if (canvasMode_) {
        const int w = std::max(viewport_.w, 1), h = std::max(viewport_.h, 1);
        if (canvasLocked_ && (canvasTexW_ != w || canvasTexH_ != h)) {  // a frame begun twice, resized between
            canvas_.Detach();
            SDL_UnlockTexture(canvasTexture_);
            canvasLocked_ = false;
        }
        SDL_Surface* output = canvasLocked_ ? nullptr : OutputSurface();
        if (output && AttachToOutput(output)) {
            ClearOutsideViewport();
            SDL_RenderFlush(renderer_);  // the bars are drawn now, the canvas draws beside them
        } else if (canvasLocked_ || LockCanvas(w, h)) {
            ClearOutsideViewport();  // the canvas covers the rest
        } else {
            SDL_RenderClear(renderer_);
            canvas_.Resize(w, h);
        }
        SDL_RenderSetViewport(renderer_, &viewport_);
        canvas_.SetClip(nullptr);
        canvas_.Clear(c);
        return;
    }
    frameKept_ = false;
    intoFrameTexture_ = keepFrame && !outputKeepsFrame && TargetFrameTexture();
    batch_.feather = OutputFeather();
    if (!intoFrameTexture_) {
        SDL_RenderClear(renderer_);
        SDL_RenderSetViewport(renderer_, &viewport_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_Rect all{0, 0, viewport_.w, viewport_.h};
    SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Draws into the kept frame, made (again) at the viewport's size when it is not; its
// coordinates are the viewport's.
bool SdlRenderer::TargetFrameTexture() {
    const int w = std::max(viewport_.w, 1), h = std::max(viewport_.h, 1);
    if (!frameTexture_ || frameTexW_ != w || frameTexH_ != h) {
        if (frameTexture_) SDL_DestroyTexture(frameTexture_);
        frameKept_ = false;
        frameTexture_ = SDL_RenderTargetSupported(renderer_)
                            ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                            : nullptr;
        frameTexW_ = w;
        frameTexH_ = h;
        if (!frameTexture_) return false;
        SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    }
    if (SDL_SetRenderTarget(renderer_, frameTexture_) != 0) return false;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
}

float SdlRenderer::OutputFeather() const {
    return !canvasMode_ && outputKeepsFrame && outputMultisampled && !intoFrameTexture_ ? 0.0f : 1.0f;
}

bool SdlRenderer::BeginPartialFrame(Color clear, std::span<const Rect> areas, bool fromUnder) {
    if (inFrame_ || (fromUnder && !UnderFits(canvasMode_ && !canvasLocked_ ? OutputSurface() : nullptr))) return false;
    if (!canvasMode_) {
        if (outputKeepsFrame) {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            const SDL_Rect& v = viewport_;
            if (!outputKept_ || ow != drawnOutputW_ || oh != drawnOutputH_ || v.x != drawnViewport_.x ||
                v.y != drawnViewport_.y || v.w != drawnViewport_.w || v.h != drawnViewport_.h)
                return false;
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderSetViewport(renderer_, &viewport_);
        } else if (!keepFrame || !frameKept_ || frameTexW_ != viewport_.w || frameTexH_ != viewport_.h ||
                   !TargetFrameTexture()) {
            return false;
        }
        inFrame_ = true;
        intoFrameTexture_ = !outputKeepsFrame;
        batch_.feather = OutputFeather();
        beginTicks_ = timeFrames ? SDL_GetPerformanceCounter() : 0;
        current_ = {};
        clips_.clear();
        clipEmpty_ = false;
        // Opaque, the fill blended writes what it would unblended, so the blend stays as the
        // frame's shapes want it; each fill under its area's clip, which is the clip the replay
        // of the area pushes first. Left there, a single area's fill and the first shapes of
        // its replay reach SDL's GL queue with no state between them, so they are one draw
        // (nothing is drawn in a partial frame outside its areas anyway).
        const SDL_Color c = ToSdlColor(clear);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        for (const Rect& a : areas) {
            const SDL_Rect r = PixelsOf(a);
            SDL_RenderSetClipRect(renderer_, &r);
            SDL_RenderFillRect(renderer_, &r);
        }
        return true;
    }
    if (canvasLocked_) return false;
    SDL_Surface* output = OutputSurface();
    const SDL_Rect& v = viewport_;
    if (!output || output != drawnOutput_ || output->w != drawnOutputW_ || output->h != drawnOutputH_ ||
        v.x != drawnViewport_.x || v.y != drawnViewport_.y || v.w != drawnViewport_.w || v.h != drawnViewport_.h)
        return false;
    if (!AttachToOutput(output)) return false;
    inFrame_ = true;
    beginTicks_ = timeFrames ? SDL_GetPerformanceCounter() : 0;
    current_ = {};
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetViewport(renderer_, &viewport_);
    const SDL_Color c = ToSdlColor(clear);
    changedAreas_.clear();
    for (const Rect& a : areas) {
        const SDL_Rect r = PixelsOf(a);
        canvas_.SetClip(&r);
        if (fromUnder) canvas_.CopyFrom(under_);
        else canvas_.Clear(c);
        changedAreas_.push_back(SDL_Rect{r.x + v.x, r.y + v.y, r.w, r.h});
    }
    partialOnOutput_ = true;
    canvas_.SetClip(nullptr);
    return true;
}

bool SdlRenderer::UnderFits(const SDL_Surface* output) const {
    return under_ && output && under_->w == viewport_.w && under_->h == viewport_.h &&
           under_->format->format == output->format->format;
}

bool SdlRenderer::BeginUnder(Color clear, std::span<const Rect> areas, bool fresh) {
    if (!canvasMode_ || inFrame_ || canvasLocked_) return false;
    SDL_Surface* output = OutputSurface();
    if (!output || !SoftwareCanvas::Supports(output->format->format) || viewport_.w <= 0 || viewport_.h <= 0) return false;
    if (!UnderFits(output)) {
        if (under_) SDL_FreeSurface(under_);
        under_ = nullptr;
        if (!fresh || !areas.empty()) return false;  // nothing to draw over
        under_ = SDL_CreateRGBSurfaceWithFormat(0, viewport_.w, viewport_.h, 32, output->format->format);
        if (!under_) return false;
    }
    if (!canvas_.Attach(under_->pixels, under_->pitch, under_->w, under_->h, under_->format->format)) return false;
    inFrame_ = inUnder_ = true;
    current_ = {};
    clips_.clear();
    clipEmpty_ = false;
    if (fresh) {
        const SDL_Color c = ToSdlColor(clear);
        if (areas.empty()) canvas_.Clear(c);
        for (const Rect& a : areas) {
            const SDL_Rect r = PixelsOf(a);
            canvas_.SetClip(&r);
            canvas_.Clear(c);
        }
        canvas_.SetClip(nullptr);
    }
    return true;
}

void SdlRenderer::EndUnder() {
    if (!inUnder_) return;
    Flush();
    if (!clips_.empty()) {
        engine::Log::Warning("renderer: the under picture ended with clips still pushed");
        clips_.clear();
        clipEmpty_ = false;
    }
    canvas_.Detach();  // resolves what was drawn into it
    inFrame_ = inUnder_ = false;
}

void SdlRenderer::JoinAreas(std::vector<Rect>& areas) const {
    if (canvasMode_ || !outputKeepsFrame || areas.size() < 2) return;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Rect& a : areas) {
        x0 = std::min(x0, a.x);
        y0 = std::min(y0, a.y);
        x1 = std::max(x1, a.x + a.w);
        y1 = std::max(y1, a.y + a.h);
    }
    areas.assign(1, Rect{x0, y0, x1 - x0, y1 - y0});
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
    if (!canvasMode_ && outputKeepsFrame) {
        outputKept_ = true;
        SDL_GetRendererOutputSize(renderer_, &drawnOutputW_, &drawnOutputH_);
        drawnViewport_ = viewport_;
    }
    if (intoFrameTexture_) {
        // The kept frame to the output, whose letterbox is drawn afresh: a swapped buffer keeps nothing.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, letterboxGrey, letterboxGrey, letterboxGrey, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, frameTexture_, nullptr, &viewport_);
        SDL_RenderSetViewport(renderer_, &viewport_);
        intoFrameTexture_ = false;
        frameKept_ = true;
    }
    if (!canvasMode_) MakePictureTextures();
    text_.EndFrame();
    pictures_.EndFrame(framesRendered_);
    // Pictures not drawn in the last frames (moved on, or gone) are measured afresh when next seen.
    if (framesRendered_ % 32 == 0) {
        for (auto it = reaches_.begin(); it != reaches_.end();) {
            auto& seen = it->second;
            seen.erase(
                std::remove_if(seen.begin(), seen.end(),
                               [this](const PictureReach& r) { return r.frame < framesRendered_ - 2; }),
                seen.end());
            it = seen.empty() ? reaches_.erase(it) : std::next(it);
        }
    }
    last_ = current_;
    inFrame_ = false;
    ++framesRendered_;
    lastRenderSeconds_ = timeFrames ? static_cast<double>(SDL_GetPerformanceCounter() - beginTicks_) /
                                          static_cast<double>(SDL_GetPerformanceFrequency())
                                    : 0.0;
}

void SdlRenderer::Flush() {
    if (batch_.Empty()) return;
    current_.triangles += static_cast<int>(batch_.indices.size() / 3);
    current_.pieces += static_cast<int>(batch_.pieces.size());
    ++current_.geometryCalls;
    if (canvasMode_) {
        target_->FillBatch(batch_);
    } else {
        if (makingPicture_) {
            // A texture's rows run the other way up, so an edge through a row of pixel centres
            // would fall to the other side of them than on screen; a hair lower, it falls as
            // it does there.
            constexpr float kHair = 1.0f / 128;
            for (SDL_Vertex& v : batch_.vertices) v.position.y += kHair;
        }
        SDL_RenderGeometry(renderer_, nullptr, batch_.vertices.data(), static_cast<int>(batch_.vertices.size()),
                           batch_.indices.data(), static_cast<int>(batch_.indices.size()));
    }
    batch_.Clear();
}

// The letterbox bars only: filling the whole output first would write every pixel twice.
void SdlRenderer::ClearOutsideViewport() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const SDL_Rect& v = viewport_;
    if (v.x < 0 || v.y < 0 || v.x + v.w > ow || v.y + v.h > oh || v.w <= 0 || v.h <= 0) {
        SDL_RenderClear(renderer_);
        return;
    }
    const SDL_Rect bars[4] = {{0, 0, ow, v.y}, {0, v.y + v.h, ow, oh - v.y - v.h}, {0, v.y, v.x, v.h},
                              {v.x + v.w, v.y, ow - v.x - v.w, v.h}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The canvas draws straight into the streaming texture's pixels, so the frame is not copied
// into the texture once more before it is shown.
bool SdlRenderer::LockCanvas(int w, int h) {
    if (!canvasTexture_ || canvasTexW_ != w || canvasTexH_ != h) {
        if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
        canvasTexture_ = SDL_CreateTexture(renderer_, canvas_.format(), SDL_TEXTUREACCESS_STREAMING, w, h);
        canvasTexW_ = w;
        canvasTexH_ = h;
        if (!canvasTexture_) {
            engine::Log::Errorf("renderer: no texture for the picture: {}", SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(canvasTexture_, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(canvasTexture_, nullptr, &pixels, &pitch) != 0) return false;
    if (!canvas_.Attach(pixels, pitch, w, h, canvas_.format())) {
        SDL_UnlockTexture(canvasTexture_);
        return false;
    }
    canvasLocked_ = true;
    return true;
}

SDL_Surface* SdlRenderer::OutputSurface() const {
    if (outputSurface_) return outputSurface_;
    if (!windowSurface_) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SdlRenderer::AttachToOutput(SDL_Surface* out) {
    const SDL_Rect& v = viewport_;
    if (!out->pixels || SDL_MUSTLOCK(out) || !SoftwareCanvas::Supports(out->format->format)) return false;
    if (v.x < 0 || v.y < 0 || v.w <= 0 || v.h <= 0 || v.x + v.w > out->w || v.y + v.h > out->h) return false;
    uint8_t* pixels = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(v.y) * out->pitch + static_cast<ptrdiff_t>(v.x) * 4;
    canvasDirect_ = canvas_.Attach(pixels, out->pitch, v.w, v.h, out->format->format);
    return canvasDirect_;
}

bool SdlRenderer::PresentChangedAreas(SDL_Window* window) {
    if (!partialOnOutput_ || !window || changedAreas_.empty()) return false;
    partialOnOutput_ = false;
    SDL_RenderFlush(renderer_);
    return SDL_UpdateWindowSurfaceRects(window, changedAreas_.data(), static_cast<int>(changedAreas_.size())) == 0;
}

void SdlRenderer::PresentCanvas() {
    drawnOutput_ = nullptr;
    if (canvasDirect_) {
        canvas_.Detach();  // everything drawn is now in the output
        canvasDirect_ = false;
        if (SDL_Surface* out = OutputSurface()) {
            drawnOutput_ = out;
            drawnOutputW_ = out->w;
            drawnOutputH_ = out->h;
            drawnViewport_ = viewport_;
        }
        return;
    }
    if (canvasLocked_) {
        canvas_.Detach();
        SDL_UnlockTexture(canvasTexture_);
        canvasLocked_ = false;
    } else {
        SDL_Surface* s = canvas_.surface();
        if (!s) return;
        if (!canvasTexture_ || canvasTexW_ != s->w || canvasTexH_ != s->h) {
            if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
            canvasTexture_ = SDL_CreateTexture(renderer_, canvas_.format(), SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
            canvasTexW_ = s->w;
            canvasTexH_ = s->h;
            if (!canvasTexture_) {
                engine::Log::Errorf("renderer: no texture for the picture: {}", SDL_GetError());
                return;
            }
            SDL_SetTextureBlendMode(canvasTexture_, SDL_BLENDMODE_NONE);
        }
        SDL_UpdateTexture(canvasTexture_, nullptr, s->pixels, s->pitch);
    }
    if (!canvasTexture_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Rect dst{0, 0, viewport_.w, viewport_.h};
    SDL_RenderCopy(renderer_, canvasTexture_, nullptr, &dst);
}

bool SdlRenderer::OutOfView(float x0, float y0, float x1, float y1) const {
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(viewport_.w), cy1 = static_cast<float>(viewport_.h);
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        cx0 = std::floor(c.x);
        cy0 = std::floor(c.y);
        cx1 = std::ceil(c.x + c.w);
        cy1 = std::ceil(c.y + c.h);
    }
    return x1 < cx0 || y1 < cy0 || x0 > cx1 || y0 > cy1;
}

bool SdlRenderer::OutOfView(std::span<const Vec2> points, float margin) const {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // dropped when tessellated
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (!(x0 <= x1)) return false;  // nothing usable: the tessellator decides
    return OutOfView(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
}

namespace {
// Beyond the outline: the feathered fringe, and a stroke's half width out to its longest miter.
constexpr float kFringeMargin = 2.0f;
float StrokeMargin(float width) { return std::isfinite(width) ? 1.5f * std::max(width, 1.0f) + kFringeMargin : INFINITY; }
}  // namespace

void SdlRenderer::FillPolygon(std::span<const Vec2> points, Color color) {
    if (Clipped() || color.a <= 0 || OutOfView(points, kFringeMargin)) return;
    batch_.FillPolygon(points, color);
}

void SdlRenderer::FillPolygonColors(std::span<const Vec2> points, std::span<const Color> colors) {
    if (Clipped() || OutOfView(points, kFringeMargin)) return;
    batch_.FillPolygon(points, colors);
}

void SdlRenderer::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    if (Clipped() || OutOfView(points, StrokeMargin(width))) return;
    batch_.StrokePolyline(points, width, color, closed);
}

void SdlRenderer::FillOutlined(std::span<const Vec2> points, Color fill, float width, Color line) {
    if (Clipped() || OutOfView(points, StrokeMargin(width))) return;
    batch_.FillOutlined(points, fill, width, line);
}

void SdlRenderer::FillCircle(Vec2 center, float radius, Color color) {
    if (Clipped() || color.a <= 0) return;
    const float reach = radius + kFringeMargin;
    if (OutOfView(center.x - reach, center.y - reach, center.x + reach, center.y + reach)) return;
    batch_.FillCircle(center, radius, color);
}

void SdlRenderer::FillRect(const Rect& r, Color color) {
    if (Clipped() || OutOfView(r.x, r.y, r.x + r.w, r.y + r.h)) return;
    batch_.FillRect(r, color, color);
}

void SdlRenderer::FillVerticalGradient(const Rect& r, Color top, Color bottom) {
    if (Clipped() || OutOfView(r.x, r.y, r.x + r.w, r.y + r.h)) return;
    batch_.FillRect(r, top, bottom);
}

Vec2 SdlRenderer::MeasureText(const std::string& utf8, const engine::TextStyle& style) {
    float w = 0;
    ForEachLine(utf8, [&](size_t, std::string_view l) { w = std::max(w, text_.Measure(l, style).x); });
    const size_t lines = LineCount(utf8);
    float lineH = text_.Measure("", style).y;
    float h = lines <= 1 ? lineH : lineH + static_cast<float>(text_.LineSkip(style)) * static_cast<float>(lines - 1);
    return {w, h};
}

void SdlRenderer::DrawText(const std::string& utf8, Vec2 pos, const engine::TextStyle& style) {
    if (Clipped() || utf8.empty() || style.color.a <= 0 || !text_.ready()) return;
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
    // What was batched lies under the text; a text wholly outside the clip leaves the batch be.
    bool flushed = false;
    auto flushOnce = [&] {
        if (!flushed) Flush();
        flushed = true;
    };
    const size_t lines = LineCount(utf8);
    const float lineH = text_.Measure("", style).y;
    const float skip = static_cast<float>(text_.LineSkip(style));
    const float blockH = lineH + skip * static_cast<float>(lines - 1);
    float top = pos.y - blockH * 0.5f;
    const Uint8 alpha = static_cast<Uint8>(std::clamp(style.color.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    // Upright text (nearly all of it) keeps the plain copy at whole pixels.
    float turn = std::isfinite(style.rotation) ? std::remainder(style.rotation, 360.0f) : 0.0f;
    if (std::fabs(turn) < 1e-3f) turn = 0;
    ForEachLine(utf8, [&](size_t i, std::string_view line) {
        const TextCache::Entry* e = text_.Get(line, style);
        if (!e) return;
        float x = pos.x;
        if (style.align == engine::TextAlign::Center) x -= static_cast<float>(e->w) * 0.5f;
        if (style.align == engine::TextAlign::Right) x -= static_cast<float>(e->w);
        float y = top + skip * static_cast<float>(i);
        if (turn == 0 && OutOfView(std::round(x), std::round(y), std::round(x) + static_cast<float>(e->w),
                                   std::round(y) + static_cast<float>(e->h)))
            return;
        flushOnce();
        if (turn != 0) {
            // Turned about the anchor, which may lie between pixels so that a turning label moves
            // smoothly; the text keeps a whole-pixel offset from it, as upright text has.
            x = pos.x + std::round(x - pos.x);
            y = pos.y + std::round(y - pos.y);
            if (canvasMode_ && e->surface) {
                target_->BlendImageRotated(e->surface, x, y, turn, SDL_FPoint{pos.x, pos.y}, alpha);
            } else if (e->texture) {
                CopyText(*e, x, y, style.color, alpha, turn, SDL_FPoint{pos.x, pos.y});
            }
        } else if (canvasMode_ && e->surface) {
            target_->BlendImage(e->surface, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), alpha);
        } else if (e->texture) {
            CopyText(*e, std::round(x), std::round(y), style.color, alpha, 0, SDL_FPoint{0, 0});
        }
        ++current_.textDraws;
    });
}

// The outline, then the white fill tinted with the text's colour; turned (turn degrees about
// anchor, in the viewport's pixels) both turn about the same point. The two come from the
// entry's one texture, so SDL's GL queue sends them as one draw.
void SdlRenderer::CopyText(const TextCache::Entry& e, float x, float y, Color color, Uint8 alpha, float turn,
                           SDL_FPoint anchor) {
    SDL_Texture* t = e.texture;
    SDL_SetTextureAlphaMod(t, alpha);
    if (turn != 0) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto copy = [&](const SDL_Rect& src, float dx, float dy) {
        const SDL_FRect dst{x + dx, y + dy, static_cast<float>(src.w), static_cast<float>(src.h)};
        if (turn == 0) {
            SDL_RenderCopyF(renderer_, t, &src, &dst);
            return;
        }
        const SDL_FPoint centre{anchor.x - dst.x, anchor.y - dst.y};
        SDL_RenderCopyExF(renderer_, t, &src, &dst, static_cast<double>(turn), &centre, SDL_FLIP_NONE);
    };
    if (e.outlineSrc.w > 0) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        copy(e.outlineSrc, 0, 0);
    }
    const SDL_Color fill = ToSdlColor(color);
    SDL_SetTextureColorMod(t, fill.r, fill.g, fill.b);
    copy(e.fillSrc, static_cast<float>(e.fillX), static_cast<float>(e.fillY));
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
        if (canvasMode_) target_->SetClip(nullptr);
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
    if (canvasMode_) target_->SetClip(&rect);
    else SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::DrawPicture(uint64_t key, const engine::Affine& box, Color tint, const Painter& paint) {
    // A tint's colour scales the whole picture as it would each of its colours, as long as it
    // darkens (brightening clamps colour by colour). Its alpha would not: a translucent sprite
    // shows its own lower layers through the upper ones, as on the GPU, so it is drawn afresh.
    const bool scalable = tint.r >= 0 && tint.r <= 1 && tint.g >= 0 && tint.g <= 1 && tint.b >= 0 && tint.b <= 1 &&
                          tint.a >= 1 - 1e-4f && tint.a <= 1;
    if (!canvasMode_ && inFrame_ && !clips_.empty()) {
        if (Clipped() || PictureOutOfView(key, box, paint)) return;
    }
    if (!canvasMode_) {
        if (!keepPictures || !textures_ || !inFrame_ || makingPicture_ || !scalable) {
            paint(*this, box, tint);
            return;
        }
        if (Clipped()) return;
        const PictureCache::Found found = pictures_.Find(key, box, framesRendered_);
        if (found.step == PictureCache::Step::Show && found.texture) {
            ShowPictureTexture(found, tint);
            return;
        }
        if (found.step == PictureCache::Step::Keep) toMake_.push_back({key, box, paint});
        paint(*this, box, tint);
        return;
    }
    if (!keepPictures || target_ != &canvas_ || !inFrame_ || !scalable) {
        paint(*this, box, tint);
        return;
    }
    if (Clipped()) return;
    PictureCache::Found found = pictures_.Find(key, box, framesRendered_);
    if (found.step == PictureCache::Step::Keep) found = KeepPicture(key, box, paint);
    if (found.step != PictureCache::Step::Show || !found.picture) {
        paint(*this, box, tint);
        return;
    }
    SDL_Surface* p = found.picture;
    if (OutOfView(static_cast<float>(found.x), static_cast<float>(found.y), static_cast<float>(found.x + p->w + 1),
                  static_cast<float>(found.y + p->h + 1)))
        return;
    Flush();  // what was drawn before lies under the picture
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    const uint8_t t[4] = {byte(tint.r), byte(tint.g), byte(tint.b), 255};
    canvas_.BlendPicture(p, found.x, found.y, t, found.shiftX, found.shiftY);
    ++current_.pictures;
}

void SdlRenderer::ShowPictureTexture(const PictureCache::Found& found, Color tint) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(found.texture, nullptr, nullptr, &w, &h) != 0) return;
    // A moved box's picture lands between pixels, where linear filtering shifts it as the
    // canvas's bilinear shift does; where it was drawn, texel centres meet pixel centres and
    // the copy is exact.
    const float x = static_cast<float>(found.x) + static_cast<float>(found.shiftX) / 256.0f;
    const float y = static_cast<float>(found.y) + static_cast<float>(found.shiftY) / 256.0f;
    if (OutOfView(x, y, x + static_cast<float>(w) + 1, y + static_cast<float>(h) + 1)) return;
    Flush();  // what was drawn before lies under the picture
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    SDL_SetTextureColorMod(found.texture, byte(tint.r), byte(tint.g), byte(tint.b));
    const SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, found.texture, nullptr, &dst);
    ++current_.pictures;
}

bool SdlRenderer::PictureArea(const engine::Affine& box, const Painter& paint, int& left, int& top, int& w, int& h) {
    engine::PictureBounds bounds(*this);
    paint(bounds, box, Color(1, 1, 1, 1));
    // Pictures as big as a few screens are not kept: one would crowd out all the others.
    constexpr float kMaxSide = 4096;
    constexpr size_t kMaxPixels = size_t{4} << 20;
    if (!bounds.finite() || bounds.x1 - bounds.x0 >= kMaxSide || bounds.y1 - bounds.y0 >= kMaxSide) return false;
    left = static_cast<int>(std::floor(bounds.x0));
    top = static_cast<int>(std::floor(bounds.y0));
    w = static_cast<int>(std::ceil(bounds.x1)) - left;
    h = static_cast<int>(std::ceil(bounds.y1)) - top;
    return w > 0 && h > 0 && static_cast<size_t>(w) * static_cast<size_t>(h) <= kMaxPixels;
}

void SdlRenderer::MakePictureTextures() {
    if (toMake_.empty()) return;
    if (!SDL_RenderTargetSupported(renderer_)) textures_ = false;
    const SDL_Rect viewport = viewport_;
    int made = 0;
    for (const PictureToMake& p : toMake_) {
        // Those over the frame's share are asked for again while they stay (Find says Keep).
        if (!textures_ || made >= picturesMadePerFrame) break;
        if (MakePictureTexture(p)) ++made;
    }
    toMake_.clear();
    if (made == 0) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    viewport_ = viewport;
    SDL_RenderSetViewport(renderer_, &viewport_);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Drawn as on screen, moved by whole pixels so that its top left is the texture's, unclipped
// (the clip applies when it is shown). Shapes blended over a clear texture leave it holding
// premultiplied colour, so it is shown with a premultiplied blend: the same as each shape
// blended onto the screen in turn.
bool SdlRenderer::MakePictureTexture(const PictureToMake& p) {
    int left = 0, top = 0, w = 0, h = 0;
    if (!PictureArea(p.box, p.paint, left, top, w, h)) {
        pictures_.Refuse(p.key, p.box);
        return false;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, TextCache::kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (texture && SDL_SetTextureBlendMode(texture, premultiplied) != 0) {
        // A renderer without that blend (SDL's software one) would show the pictures wrong.
        SDL_DestroyTexture(texture);
        textures_ = false;
        return false;
    }
    if (!texture || SDL_SetRenderTarget(renderer_, texture) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        pictures_.Refuse(p.key, p.box);
        return false;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    const Stats stats = current_;
    viewport_ = SDL_Rect{0, 0, w, h};
    clips_.clear();
    clipEmpty_ = false;
    makingPicture_ = true;
    const float outputFeather = batch_.feather;
    batch_.feather = 1.0f;  // a texture of its own has no multisampling
    engine::Affine moved = p.box;
    moved.tx -= static_cast<float>(left);
    moved.ty -= static_cast<float>(top);
    p.paint(*this, moved, Color(1, 1, 1, 1));
    Flush();
    batch_.feather = outputFeather;
    makingPicture_ = false;
    current_ = stats;
    return pictures_.Store(p.key, p.box, texture, w, h, left, top);
}

bool SdlRenderer::PictureOutOfView(uint64_t key, const engine::Affine& box, const Painter& paint) {
    std::vector<PictureReach>& seen = reaches_[key];
    for (PictureReach& r : seen) {
        if (!(r.box == box)) continue;
        r.frame = framesRendered_;
        return r.x0 > r.x1 || OutOfView(r.x0, r.y0, r.x1, r.y1);
    }
    engine::PictureBounds bounds(*this);
    paint(bounds, box, Color(1, 1, 1, 1));
    if (!bounds.empty() && !bounds.finite()) return false;  // reaches without bound: always painted
    seen.push_back({box, bounds.x0, bounds.y0, bounds.x1, bounds.y1, framesRendered_});
    return bounds.empty() || OutOfView(bounds.x0, bounds.y0, bounds.x1, bounds.y1);
}

PictureCache::Found SdlRenderer::KeepPicture(uint64_t key, const engine::Affine& box, const Painter& paint) {
    const Color white(1, 1, 1, 1);
    auto refuse = [&] {
        pictures_.Refuse(key, box);
        return PictureCache::Found{};
    };
    int left = 0, top = 0, w = 0, h = 0;
    if (!PictureArea(box, paint, left, top, w, h)) return refuse();
    const Uint32 format = canvas_.PictureFormat();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!picture) return refuse();
    std::memset(picture->pixels, 0, static_cast<size_t>(picture->pitch) * static_cast<size_t>(h));  // premultiplied clear
    SoftwareCanvas into;
    if (!into.Attach(picture->pixels, picture->pitch, w, h, format)) {
        SDL_FreeSurface(picture);
        return refuse();
    }
    // The picture is drawn as on screen, moved by whole pixels so that its top left is the
    // surface's, unclipped: the clip applies when it is shown.
    Flush();
    const SDL_Rect viewport = viewport_;
    std::vector<Rect> clips;
    clips.swap(clips_);
    const bool clipEmpty = clipEmpty_;
    const Stats stats = current_;
    target_ = &into;
    viewport_ = SDL_Rect{0, 0, w, h};
    clipEmpty_ = false;
    into.SetClip(nullptr);
    engine::Affine moved = box;
    moved.tx -= static_cast<float>(left);
    moved.ty -= static_cast<float>(top);
    paint(*this, moved, white);
    Flush();
    into.Detach();
    target_ = &canvas_;
    viewport_ = viewport;
    clips_.swap(clips);
    clipEmpty_ = clipEmpty;
    current_ = stats;  // the frame's own figures
    ApplyClip();
    if (!pictures_.Store(key, box, picture, left, top)) return {};
    return {PictureCache::Step::Show, picture, nullptr, left, top};
}

bool SdlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Flush();
    width = viewport_.w;
    height = viewport_.h;
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Within a frame the picture is the canvas; once the frame is finished it is in the
    // renderer's output (the canvas then has no pixels of its own when it drew into the texture).
    SDL_Surface* s = canvas_.surface();
    if (canvasMode_ && s && (inFrame_ || !canvas_.attached())) {
        const int rows = std::min(height, s->h), cols = std::min(width, s->w);
        return SDL_ConvertPixels(cols, rows, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                 width * 4) == 0;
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
