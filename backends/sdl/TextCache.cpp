#include "backends/sdl/TextCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace sdl {

namespace {
SDL_Color Rgb(engine::Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), 255};
}
}  // namespace

std::string FindDefaultFont() {
    const std::vector<std::string> candidates = {
        std::string(QM_ASSET_DIR) + "/fonts/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    };
    std::error_code ec;
    for (auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

TextCache::~TextCache() { Clear(); }

void TextCache::Free(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
    e = Entry{};
}

void TextCache::Clear() {
    for (auto& [k, e] : entries_) Free(e);
    entries_.clear();
    measures_.clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
}

bool TextCache::Open(SDL_Renderer* renderer, const std::string& fontPath, bool keepSurfaces, Uint32 surfaceFormat) {
    renderer_ = renderer;
    keepSurfaces_ = keepSurfaces;
    surfaceFormat_ = surfaceFormat;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        engine::Log::Errorf("text: the font engine did not start: {}", TTF_GetError());
        return false;
    }
    // Every size is a face of its own over these bytes: opening a face from the file read it
    // through stdio seeks, which in the browser made a new size's first text cost milliseconds.
    std::ifstream in(fontPath, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TTF_Font* probe = data.empty() ? nullptr : OpenFace(data, 16);
    if (!probe) {
        engine::Log::Errorf("text: cannot open the font '{}': {}", fontPath,
                            data.empty() ? "no bytes could be read" : TTF_GetError());
        return false;
    }
    TTF_CloseFont(probe);
    // Faces opened before read the old bytes.
    Clear();
    fontData_ = std::move(data);
    fontPath_ = fontPath;
    return true;
}

TTF_Font* TextCache::OpenFace(const std::vector<unsigned char>& data, int px) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}

int TextCache::PixelSize(float size) {
    if (!std::isfinite(size)) return 16;
    return std::clamp(static_cast<int>(std::lround(size)), 4, 512);
}

int TextCache::OutlinePx(float outline) {
    if (!std::isfinite(outline) || outline <= 0) return 0;
    return std::clamp(static_cast<int>(std::lround(outline)), 1, 32);
}

TTF_Font* TextCache::Font(int px, int outline) {
    if (fontPath_.empty()) return nullptr;
    auto key = std::make_pair(px, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = OpenFace(fontData_, px);
    if (!f) {
        engine::Log::Errorf("text: cannot open the font at size {}: {}", px, TTF_GetError());
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    fonts_[key] = f;
    return f;
}

int TextCache::LineSkip(const engine::TextStyle& style) {
    TTF_Font* f = Font(PixelSize(style.size), 0);
    return f ? TTF_FontLineSkip(f) : PixelSize(style.size);
}

// The size's two bytes: with the text after them, no two sizes' keys meet.
void TextCache::KeyPrefix(int px) {
    key_.clear();
    key_ += static_cast<char>(px & 0xff);
    key_ += static_cast<char>(px >> 8);
}

engine::Vec2 TextCache::Measure(std::string_view line, const engine::TextStyle& style) {
    const int px = PixelSize(style.size), o = OutlinePx(style.outline);
    // Labels measure their text every frame they are drawn; the font walks every glyph for it.
    KeyPrefix(px);
    key_ += line;
    auto it = measures_.find(key_);
    if (it == measures_.end()) {
        TTF_Font* f = Font(px, 0);
        if (!f) return {};
        int w = 0, h = TTF_FontHeight(f);
        if (!line.empty() && TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h) != 0) return {};
        if (measures_.size() >= maxEntries) EvictMeasures(frame_);
        it = measures_.emplace(key_, Measured{w, h, 0}).first;
    }
    it->second.lastUsed = frame_;
    return {static_cast<float>(it->second.w + 2 * o), static_cast<float>(it->second.h + 2 * o)};
}

const TextCache::Entry* TextCache::Get(std::string_view line, const engine::TextStyle& style) {
    if (line.empty() || (!renderer_ && !keepSurfaces_)) return nullptr;
    const int px = PixelSize(style.size), o = OutlinePx(style.outline);
    SDL_Color fill = Rgb(style.color), edge = Rgb(style.outlineColor);
    KeyPrefix(px);
    key_ += static_cast<char>(o);
    // A texture is drawn in white and tinted with the fill's colour when shown (a label whose
    // colour shimmers would otherwise be rendered again every frame); a surface has it drawn in.
    if (keepSurfaces_)
        for (Uint8 v : {fill.r, fill.g, fill.b}) key_ += static_cast<char>(v);
    if (o > 0)
        for (Uint8 v : {edge.r, edge.g, edge.b}) key_ += static_cast<char>(v);
    key_ += line;
    auto it = entries_.find(key_);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return (it->second.texture || it->second.surface) ? &it->second : nullptr;
    }

    Entry e;
    e.lastUsed = frame_;
    const std::string text(line);
    if (keepSurfaces_) RenderSurface(text, px, o, fill, edge, e);
    else RenderTextures(text, px, o, edge, e);
    if (entries_.size() >= maxEntries) Evict(frame_);  // over the cap: keep what this frame drew
    auto [pos, inserted] = entries_.emplace(key_, e);
    (void)inserted;
    return (pos->second.texture || pos->second.surface) ? &pos->second : nullptr;
}

void TextCache::RenderSurface(const std::string& line, int px, int o, SDL_Color fill, SDL_Color edge, Entry& e) {
    TTF_Font* font = Font(px, 0);
    SDL_Surface* surf = font ? TTF_RenderUTF8_Blended(font, line.c_str(), fill) : nullptr;
    if (surf && o > 0) {
        // The outline is the same text rendered with a grown outline, the fill blitted on top.
        TTF_Font* outlined = Font(px, o);
        SDL_Surface* back = outlined ? TTF_RenderUTF8_Blended(outlined, line.c_str(), edge) : nullptr;
        if (back) {
            SDL_SetSurfaceBlendMode(surf, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{o, o, surf->w, surf->h};
            SDL_BlitSurface(surf, nullptr, back, &dst);
            SDL_FreeSurface(surf);
            surf = back;
        }
    }
    if (!surf) {
        if (font) engine::Log::Errorf("text: cannot render '{}': {}", line, TTF_GetError());
        return;
    }
    e.w = surf->w;
    e.h = surf->h;
    e.surface = SDL_ConvertSurfaceFormat(surf, surfaceFormat_, 0);
    if (e.surface) SDL_SetSurfaceBlendMode(e.surface, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(surf);
}

// The fill in white and the outline side by side in one texture, a column of clear pixels
// between them so that a turned text's filtering reads nothing of its neighbour: the fill lies
// wholly inside the outline's solid part, so the two blended in turn show what the fill blitted
// onto the outline shows, in the kept pictures' byte order.
void TextCache::RenderTextures(const std::string& line, int px, int o, SDL_Color edge, Entry& e) {
    TTF_Font* font = Font(px, 0);
    SDL_Surface* fill = font ? TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!fill) {
        if (font) engine::Log::Errorf("text: cannot render '{}': {}", line, TTF_GetError());
        return;
    }
    TTF_Font* outlined = o > 0 ? Font(px, o) : nullptr;
    SDL_Surface* back = outlined ? TTF_RenderUTF8_Blended(outlined, line.c_str(), edge) : nullptr;
    SDL_Surface* whole = fill;
    e.w = fill->w;
    e.h = fill->h;
    e.fillSrc = SDL_Rect{0, 0, fill->w, fill->h};
    if (back) {
        constexpr int kGap = 2;
        whole = SDL_CreateRGBSurfaceWithFormat(0, back->w + kGap + fill->w, std::max(back->h, fill->h), 32,
                                               kTextureFormat);
        if (whole) {
            SDL_FillRect(whole, nullptr, 0);
            SDL_SetSurfaceBlendMode(back, SDL_BLENDMODE_NONE);
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_NONE);
            SDL_Rect at{0, 0, back->w, back->h};
            SDL_BlitSurface(back, nullptr, whole, &at);
            at = SDL_Rect{back->w + kGap, 0, fill->w, fill->h};
            SDL_BlitSurface(fill, nullptr, whole, &at);
            e.outlineSrc = SDL_Rect{0, 0, back->w, back->h};
            e.fillSrc = at;
            e.fillX = e.fillY = o;
            e.w = back->w;
            e.h = back->h;
        } else {
            whole = fill;  // the fill alone
        }
    }
    if (whole == fill && fill->format->format != kTextureFormat) {
        SDL_Surface* ordered = SDL_ConvertSurfaceFormat(fill, kTextureFormat, 0);
        if (ordered) whole = ordered;
    }
    e.texW = whole->w;
    e.texH = whole->h;
    e.texture = SDL_CreateTextureFromSurface(renderer_, whole);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    if (whole != fill) SDL_FreeSurface(whole);
    SDL_FreeSurface(fill);
    if (back) SDL_FreeSurface(back);
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 30 == 0 || entries_.size() >= maxEntries) Evict(frame_ - maxIdleFrames);
}

void TextCache::EvictMeasures(long long usedBefore) {
    std::erase_if(measures_, [usedBefore](const auto& m) { return m.second.lastUsed < usedBefore; });
}

void TextCache::Evict(long long usedBefore) {
    EvictMeasures(usedBefore);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed < usedBefore) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sdl
