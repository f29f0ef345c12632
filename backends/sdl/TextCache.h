#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace sdl {

// Rendered strings as textures, one per (text, size, colours, outline), and the fonts behind
// them, one per pixel size. Entries that have not been drawn for a while are released, so a
// number counting up frame by frame does not pile up textures.
class TextCache {
public:
    struct Entry {
        // One texture holds the fill in white (tint it with the fill's colour) at fillSrc and,
        // when there is one, the outline in its own colour at outlineSrc, beside it, so that a
        // text is one draw from one texture. The fill lies at (fillX, fillY) of the whole.
        SDL_Texture* texture = nullptr;
        SDL_Rect fillSrc{0, 0, 0, 0};
        SDL_Rect outlineSrc{0, 0, 0, 0};  // empty: no outline
        int texW = 0, texH = 0;
        int fillX = 0, fillY = 0;
        SDL_Surface* surface = nullptr;  // instead of the textures, when drawing into a canvas: all in one, coloured
        int w = 0, h = 0;  // of the whole
        long long lastUsed = 0;
    };

    // The byte order of the texts' textures and of the renderer's kept pictures: SDL's GL
    // renderers switch programs between textures of different orders.
    static constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ABGR8888;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the font file; false (and a logged error) when it cannot be read.
    // keepSurfaces: hand out surfaces for blitting instead of textures, in surfaceFormat (the
    // format of the picture they are blitted into, so blending needs no conversion).
    bool Open(SDL_Renderer* renderer, const std::string& fontPath, bool keepSurfaces = false,
              Uint32 surfaceFormat = SDL_PIXELFORMAT_RGBA32);
    bool ready() const { return !fontPath_.empty(); }

    // The texture of one line of text, or null (empty text, no font, failure).
    const Entry* Get(std::string_view line, const engine::TextStyle& style);
    // Size of one line in pixels, outline included.
    engine::Vec2 Measure(std::string_view line, const engine::TextStyle& style);
    int LineSkip(const engine::TextStyle& style);

    // Called once a frame: ages entries and releases the stale ones.
    void EndFrame();
    void Clear();
    size_t size() const { return entries_.size(); }

    // Frames an entry may go unused before it is released; and a hard cap on the number kept.
    int maxIdleFrames = 120;
    size_t maxEntries = 4000;

private:
    TTF_Font* Font(int px, int outline);
    static TTF_Font* OpenFace(const std::vector<unsigned char>& data, int px);
    void Evict(long long usedBefore);
    void EvictMeasures(long long usedBefore);
    void RenderSurface(const std::string& line, int px, int o, SDL_Color fill, SDL_Color edge, Entry& e);
    void RenderTextures(const std::string& line, int px, int o, SDL_Color edge, Entry& e);
    static void Free(Entry& e);
    static int PixelSize(float size);
    static int OutlinePx(float outline);

    SDL_Renderer* renderer_ = nullptr;
    bool keepSurfaces_ = false;
    Uint32 surfaceFormat_ = SDL_PIXELFORMAT_RGBA32;
    std::string fontPath_;
    std::vector<unsigned char> fontData_;  // the file's bytes, read by every face
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> entries_;
    struct Measured {
        int w = 0, h = 0;  // without the outline
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, Measured> measures_;  // by size and text
    // The key being looked up, kept so that a lookup (labels ask every frame) allocates nothing.
    std::string key_;
    void KeyPrefix(int px);
    long long frame_ = 0;
};

// The first readable font among the usual places (the bundled assets, then Debian's DejaVu).
std::string FindDefaultFont();

}  // namespace sdl
