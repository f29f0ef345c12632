// Draws the web app's icons with the game's own art (the hero's tower under the sky) into PNG
// files, for the site's manifest: quillmarch-icons OUT_DIR writes icon-192.png, icon-512.png and
// icon-512-maskable.png (its drawing kept inside the middle 80 %, which masks leave alone).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

namespace {
// Renders one square icon, size pixels a side, into an off-screen surface and writes it to path.
// inset is the share of the side left free at each edge, so 0 uses the whole square. Returns false
// after a line on stderr when the renderer, the readback or the file fails.
bool DrawIcon(int size, float inset, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    // Null stands for either failure here, the surface or its renderer, so only a surface that was
    // made is freed.
    if (!sdlRenderer) {
        std::fprintf(stderr, "quillmarch-icons: no software renderer: %s\n", SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    bool ok = false;
    {
        // The inner block ends the wrapper's life before SDL_DestroyRenderer takes away the
        // renderer it was built on.
        sdl::SdlRenderer renderer(sdlRenderer);
        renderer.SetOutputSurface(surface);
        renderer.BeginFrame(engine::Color(0.106f, 0.165f, 0.29f, 1));
        const float s = static_cast<float>(size);
        // Maps fractions of the drawing area to pixels. For size 512 and inset 0.1, k is 0.8, so
        // x0 = 0.22 lands at 512 * (0.1 + 0.176), about 141.
        auto box = [&](float x0, float y0, float x1, float y1) {
            const float k = 1 - 2 * inset;
            return engine::SpriteLibrary::BoxFor(engine::Rect{s * (inset + x0 * k), s * (inset + y0 * k), s * (x1 - x0) * k,
                                                              s * (y1 - y0) * k});
        };
        // The sky ignores the inset, so the margin of the maskable icon is filled too.
        engine::SpriteLibrary::Draw(ArtNames::kSky, renderer, engine::SpriteLibrary::BoxFor(engine::Rect{0, 0, s, s}));
        engine::SpriteLibrary::Draw(ArtNames::kFloorHero, renderer, box(0.22f, 0.56f, 0.78f, 0.86f));
        engine::SpriteLibrary::Draw(ArtNames::kRoofHero, renderer, box(0.18f, 0.14f, 0.82f, 0.6f));
        engine::SpriteLibrary::Draw(ArtNames::kObjWeapon, renderer, box(0.38f, 0.6f, 0.62f, 0.84f));
        renderer.EndFrame();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string err;
        // ReadPixels must come first, as it sets w and h for the writer. If it fails, err is still
        // empty and the message ends with the path.
        ok = renderer.ReadPixels(rgba, w, h) && sdl::PngWriter::Write(path, rgba.data(), w, h, &err);
        if (!ok) std::fprintf(stderr, "quillmarch-icons: cannot write %s %s\n", path.c_str(), err.c_str());
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(surface);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmarch-icons OUT_DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    RegisterGameArt();
    const std::string dir = argv[1];
    // The first failure stops the rest; icons written before it stay on disk.
    bool ok = DrawIcon(192, 0, dir + "/icon-192.png") && DrawIcon(512, 0, dir + "/icon-512.png") &&
              DrawIcon(512, 0.1f, dir + "/icon-512-maskable.png");
    return ok ? 0 : 1;
}
