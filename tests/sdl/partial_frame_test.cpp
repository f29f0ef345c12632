#include <gtest/gtest.h>

#include <algorithm>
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
// shows: one software canvas draws the game's art only where frames differ, a second draws
// every frame whole, and after each frame the two pictures are compared pixel by pixel.
TEST(PartialFrame, ShowsWhatAWholeFrameShows) {
    RegisterGameArt();
    constexpr int kW = 360, kH = 640;
    Offscreen partial(kW, kH), whole(kW, kH);
    partial.r->SetOutputSurface(partial.surface);  // the canvas keeps its pixels between frames
    // Pictures drawn afresh on both sides: a kept picture may differ from its drawing by a
    // rounding, which would hide a real difference.
    partial.r->keepPictures = whole.r->keepPictures = false;

    engine::Engine eng{engine::EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    engine::DefaultSystems sys = engine::InstallDefaultSystems(eng, partial.r.get());
    sys.render->SetRedrawOnlyChanges(true);
    engine::RenderSystem full(whole.r.get());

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
        partial.r->ReadPixels(partial.px, partial.w, partial.h);
        whole.r->ReadPixels(whole.px, whole.w, whole.h);
        int worst = 0, wx = 0, wy = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int d = Offscreen::Diff(partial.At(x, y), whole.At(x, y));
                if (d > worst) worst = d, wx = x, wy = y;
            }
        if (worst > 0) {
            ADD_FAILURE() << "pixel (" << wx << ", " << wy << ") differs by " << worst << "; pictures in "
                          << partial.Save("partial_frame_partial.png") << " and " << whole.Save("partial_frame_whole.png");
            break;
        }
    }
    // Otherwise the comparison says nothing about partial frames.
    EXPECT_GT(partialFrames, 20);
}

}  // namespace
