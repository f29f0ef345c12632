// CPU time of one rendered frame of a 7-tower level at 1080 x 1920 with SDL's software renderer:
// the sky, seven stone towers of four floors with roofs and occupants, every occupant's number
// and the hero's HP as outlined text, and the HUD (title, gold, tower row, four buttons).
// Reported per frame: median and worst, in milliseconds (target: under 8 ms).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "backends/sdl/SdlRenderer.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"
#include "engine/render/SpriteLibrary.h"

namespace {
using engine::Rect;
namespace N = ArtNames;

// Where the world is drawn from: the camera's pan moves it this far left each frame.
float gPanPerFrame = 0;
float gPan = 0;

// As the game draws its sprites: through the sprite library, so the renderer may keep them.
void Sprite(sdl::SdlRenderer& r, const char* name, Rect rect) { engine::SpriteLibrary::Draw(name, r, ArtLibrary::BoxFor(rect)); }
void WorldSprite(sdl::SdlRenderer& r, const char* name, Rect rect) { Sprite(r, name, {rect.x - gPan, rect.y, rect.w, rect.h}); }

// One frame of the level; frame changes the HP so the count-up's text is new every frame.
void DrawLevel(sdl::SdlRenderer& r, int frame, float towerSpacing) {
    gPan += gPanPerFrame;
    const float W = 1080, H = 1920;
    r.BeginFrame(engine::Color(0.4f, 0.7f, 0.95f, 1));
    Sprite(r, N::kSky, {0, 0, W, H});
    engine::TextStyle num;
    num.size = 56;
    num.outline = 5;
    const float floorW = 300, floorH = 250, ground = 1500;
    const char* occupants[] = {N::kObjMonster, N::kObjTrap, N::kObjWeapon, N::kObjTreasure};
    for (int t = 0; t < 7; ++t) {
        float x = 60 + towerSpacing * static_cast<float>(t);
        int floors = t == 0 ? 1 : 4;
        WorldSprite(r, N::kFloorBase, {x, ground, floorW, floorW * 0.3f});
        for (int f = 0; f < floors; ++f) {
            float y = ground - floorH * static_cast<float>(f + 1);
            WorldSprite(r, t == 0 ? N::kFloorHero : N::kFloor, {x, y, floorW, floorH});
            if (t == 0) continue;
            for (int k = 0; k < 2; ++k) {
                Rect o{x + 50 + 110 * static_cast<float>(k), y + 80, 100, 100};
                WorldSprite(r, occupants[(t + f + k) % 4], o);
                r.DrawText(std::to_string((t * 4 + f) * 10 + k), {o.x + 50 - gPan, o.y - 20}, num);
            }
            if (t == 1 && f == 0) WorldSprite(r, N::kHighlight, {x, y, floorW, floorH});
        }
        WorldSprite(r, t == 0 ? N::kRoofHero : N::kRoof, {x - 25, ground - floorH * static_cast<float>(floors) - 270, floorW + 50, 270});
    }
    r.DrawText(std::to_string(100 + frame % 500), {200 - gPan, ground - floorH - 60}, num);  // the hero's HP, counting
    // HUD
    engine::TextStyle title;
    title.size = 64;
    title.outline = 6;
    r.DrawText("Level 12", {W / 2, 120}, title);
    Sprite(r, N::kGoldCounter, {720, 60, 300, 100});
    r.DrawText("12,450", {900, 110}, num);
    for (int i = 0; i < 8; ++i) {
        const char* icon = i == 0 ? N::kTowerIconBigStanding : i == 7 ? N::kTowerIconBigWaiting : N::kTowerIconSmallWaiting;
        Sprite(r, icon, {140 + 100 * static_cast<float>(i), 220, 80, 100});
    }
    const char* buttons[] = {N::kIconHome, N::kIconRestart, N::kIconSkip, N::kIconHpX2};
    for (int i = 0; i < 4; ++i) {
        Rect b{60 + 250 * static_cast<float>(i), 1730, 200, 130};
        Sprite(r, N::kButtonBlue, b);
        Sprite(r, buttons[i], {b.x + 55, b.y + 15, 90, 90});
    }
    r.EndFrame();
}

// Nothing but the clear: what every frame costs before anything is drawn (the clear, the copy
// to the output, the present).
void DrawNothing(sdl::SdlRenderer& r, int, float) {
    r.BeginFrame(engine::Color(0.4f, 0.7f, 0.95f, 1));
    r.EndFrame();
}

struct Options {
    float towerSpacing = 420;
    void (*draw)(sdl::SdlRenderer&, int, float) = DrawLevel;
    bool keepPictures = true;
    float panPerFrame = 0;
};

void RunFrames(benchmark::State& state, Options o) {
    static const bool art = (RegisterGameArt(), true);
    (void)art;
    gPan = 0;
    gPanPerFrame = 0;
    const float towerSpacing = o.towerSpacing;
    auto draw = o.draw;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SdlRenderer r(sw);
        r.SetOutputSurface(surface);  // as a window's surface is found
        r.keepPictures = o.keepPictures;
        std::vector<double> ms;
        int frame = 0;
        // Fonts and glyphs in place, and the processor at the pace of a game that has been
        // running: the first frames after start-up are slower whatever they draw (the empty
        // frame too), which is start-up's cost, not a level's.
        for (int i = 0; i < 30; ++i) draw(r, frame++, towerSpacing);
        gPanPerFrame = o.panPerFrame;  // the camera has come to rest, and now moves on
        // CPU time of this thread: the machine's other work does not count against the frame.
        auto cpuMs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
        };
        for (auto _ : state) {
            double t0 = cpuMs();
            draw(r, frame++, towerSpacing);
            SDL_RenderPresent(sw);
            ms.push_back(cpuMs() - t0);
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["worst_ms"] = ms.back();
            state.counters["triangles"] = r.lastFrame().triangles;
            state.counters["pieces"] = r.lastFrame().pieces;
            state.counters["texts"] = r.lastFrame().textDraws;
            state.counters["kept_shown"] = r.lastFrame().pictures;
            state.counters["kept_MB"] = static_cast<double>(r.pictureCache().bytes()) / 1e6;
        }
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
}

// The camera's view: the hero's tower and the next ones on screen, the rest beyond its right edge.
void BM_SoftwareFrame_Level7Towers(benchmark::State& state) { RunFrames(state, {}); }
// The same with every sprite drawn shape by shape each frame (the renderer keeps no picture).
void BM_SoftwareFrame_Level7TowersDrawnAfresh(benchmark::State& state) { RunFrames(state, {.keepPictures = false}); }
// The camera, at rest on the level, pans on by a third of a pixel a frame: the world's sprites are
// shown shifted from the pictures kept while it rested.
void BM_SoftwareFrame_Level7TowersPanning(benchmark::State& state) { RunFrames(state, {.panPerFrame = 0.37f}); }
// Everything crowded into view: every tower's floors are rasterised.
void BM_SoftwareFrame_Level7TowersAllVisible(benchmark::State& state) { RunFrames(state, {.towerSpacing = 140}); }
void BM_SoftwareFrame_Empty(benchmark::State& state) { RunFrames(state, {.towerSpacing = 0, .draw = DrawNothing}); }
}  // namespace

BENCHMARK(BM_SoftwareFrame_Level7Towers)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SoftwareFrame_Level7TowersDrawnAfresh)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SoftwareFrame_Level7TowersPanning)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SoftwareFrame_Level7TowersAllVisible)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SoftwareFrame_Empty)->Unit(benchmark::kMillisecond)->Iterations(200);
