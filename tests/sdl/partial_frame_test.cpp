#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Offscreen.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Text.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

namespace {

using engine::Vec2;

// A frame that redraws only what changed must show exactly the picture a frame drawn whole
// shows: one renderer draws the game's art only where frames differ, a second draws every frame
// whole, and after each frame the two pictures are compared pixel by pixel. Returns the frames
// that were drawn in part.
int DrawBothAndCompare(sdl::SdlRenderer& partialRenderer, sdl::SdlRenderer& wholeRenderer, const std::string& tag) {
    RegisterGameArt();
    // Pictures drawn afresh on both sides: a kept picture may differ from its drawing by a
    // rounding, which would hide a real difference.
    partialRenderer.keepPictures = wholeRenderer.keepPictures = false;

    engine::Engine eng{engine::EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    engine::DefaultSystems sys = engine::InstallDefaultSystems(eng, &partialRenderer);
    sys.render->SetRedrawOnlyChanges(true);
    engine::RenderSystem full(&wholeRenderer);
    auto* cam = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 8;
    auto sprite = [](const char* name, Vec2 pos, float scale) {
        auto* go = engine::GameObject::Create(name);
        go->SetPosition(pos);
        go->SetLocalScale(scale);
        auto* s = go->AddComponent<engine::SpriteRenderer>();
        s->sprite = name;
        return s;
    };
    sprite(ArtNames::kSky, {0, 0}, 9);
    engine::SpriteRenderer* cloud = sprite(ArtNames::kCloud, {-2, 4}, 2);
    engine::SpriteRenderer* floor = sprite(ArtNames::kFloor, {1, -2}, 2);
    sprite(ArtNames::kRoof, {1, 0.2f}, 2);
    // Two crowds of small parts moving together, as a figure's do.
    std::vector<engine::SpriteRenderer*> crowd;
    for (int k = 0; k < 60; ++k)
        crowd.push_back(sprite(ArtNames::kCoin, {(k < 30 ? -3.0f : 2.5f) + 0.15f * static_cast<float>(k % 6),
                                                 (k < 30 ? 5.5f : -5.0f) + 0.2f * static_cast<float>(k % 30 / 6)},
                               0.3f));
    auto* label = engine::GameObject::Create("hp")->AddComponent<engine::TextMesh>();
    label->gameObject()->SetPosition({-1.5f, -4});
    label->fontSize = 0.8f;
    label->outlineWidth = 0.06f;
    engine::ui::Builder b;
    engine::GameObject* canvas = b.Canvas("Canvas", nullptr, {1080, 1920});
    auto* gold = b.Label("Gold", canvas, "0", 70).Pos(300, 850).go()->GetComponent<engine::Text>();
    engine::GameObject* panel = b.Panel("Panel", canvas).Size(500, 300).Pos(-100, -300).Color(engine::Color::Hex(0x2b2d42, 0.8f));
    panel->SetActive(false);

    int partialFrames = 0;
    for (int frame = 0; frame < 90; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Slow drift by parts of a pixel, counting numbers, a panel opening and a fade, with
        // still frames between.
        if (frame < 40) cloud->gameObject()->SetPosition({-2 + 0.013f * static_cast<float>(frame), 4});
        if (frame >= 20 && frame < 45)
            for (auto* c : crowd) c->gameObject()->SetPosition(c->gameObject()->position() + Vec2{0.01f, 0.004f});
        if (frame % 7 == 0) label->text = std::to_string(57 + frame);
        if (frame % 11 == 0) gold->text = std::to_string(frame * 25);
        if (frame == 50) panel->SetActive(true);
        if (frame >= 60 && frame < 70) floor->color.a = 1 - 0.05f * static_cast<float>(frame - 60);
        eng.Step(1.0f / 60);
        full.Render();
        if (!sys.render->lastChangedAreas().empty()) ++partialFrames;
        if (sys.render->lastFrameUnchanged()) continue;
        std::vector<uint8_t> a, b;
        int aw = 0, ah = 0, bw = 0, bh = 0;
        if (!partialRenderer.ReadPixels(a, aw, ah) || !wholeRenderer.ReadPixels(b, bw, bh) || aw != bw || ah != bh ||
            a.size() != b.size()) {
            ADD_FAILURE() << tag << ": the pictures cannot be read back";
            return -1;
        }
        int worst = 0;
        size_t at = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4) {
            const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
            if (d > worst) worst = d, at = i / 4;
        }
        if (worst > 0) {
            ADD_FAILURE() << tag << ": pixel (" << at % static_cast<size_t>(aw) << ", " << at / static_cast<size_t>(aw)
                          << ") differs by " << worst;
            break;
        }
    }
    return partialFrames;
}

TEST(PartialFrame, ShowsWhatAWholeFrameShowsOnTheSoftwareCanvas) {
    Offscreen partial(360, 640), whole(360, 640);
    partial.r->SetOutputSurface(partial.surface);  // the canvas keeps its pixels between frames
    // Otherwise the comparison says nothing about partial frames.
    EXPECT_GT(DrawBothAndCompare(*partial.r, *whole.r, "software"), 20);
}

// Under a display: the GPU path keeps its frame in a texture of its own and redraws there.
TEST(WindowedDisplay, PartialFrameShowsWhatAWholeFrameShowsOnTheGpu) {
    const char* on = std::getenv("QM_SDL_DISPLAY_TESTS");
    if (!on || std::string(on) != "1") GTEST_SKIP() << "set QM_SDL_DISPLAY_TESTS=1 under a display (tests/scripts/sdl_window.sh)";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* wa = SDL_CreateWindow("partial", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
    SDL_Window* wb = SDL_CreateWindow("whole", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(wa && wb) << SDL_GetError();
    SDL_Renderer* ra = SDL_CreateRenderer(wa, -1, SDL_RENDERER_ACCELERATED);
    SDL_Renderer* rb = SDL_CreateRenderer(wb, -1, SDL_RENDERER_ACCELERATED);
    if (ra && rb) {
        auto partial = std::make_unique<sdl::SdlRenderer>(ra);
        auto whole = std::make_unique<sdl::SdlRenderer>(rb);
        partial->SetViewport(SDL_Rect{0, 0, 360, 640});
        whole->SetViewport(SDL_Rect{0, 0, 360, 640});
        partial->keepFrame = true;
        EXPECT_GT(DrawBothAndCompare(*partial, *whole, "gpu"), 20);
    } else {
        ADD_FAILURE() << "no accelerated renderer: " << SDL_GetError();
    }
    if (ra) SDL_DestroyRenderer(ra);
    if (rb) SDL_DestroyRenderer(rb);
    SDL_DestroyWindow(wa);
    SDL_DestroyWindow(wb);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
