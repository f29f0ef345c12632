#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlRenderer.h"

// A software renderer drawing into memory, no window needed.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::SdlRenderer> r;
    std::vector<uint8_t> px;
    int w = 0, h = 0;

    Offscreen(int width, int height, sdl::SdlRenderer::Mode mode = sdl::SdlRenderer::Mode::Auto) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        r = std::make_unique<sdl::SdlRenderer>(sdl, std::string{}, mode);
        r->SetViewport(SDL_Rect{0, 0, width, height});
    }
    ~Offscreen() {
        r.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    // Ends the frame and reads the picture back into px.
    void Finish() {
        r->EndFrame();
        r->ReadPixels(px, w, h);
    }
    struct Rgba {
        int r, g, b, a;
    };
    Rgba At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    static int Diff(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
    // Writes the picture where a test run keeps its files, for a person to look at.
    std::string Save(const std::string& name) const {
        const char* dir = std::getenv("QM_TEST_TMP");
        std::filesystem::path base = dir ? dir : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(base);
        std::string path = (base / name).string();
        sdl::PngWriter::Write(path, px.data(), w, h);
        return path;
    }
};
