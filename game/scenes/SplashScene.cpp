#include "game/scenes/SplashScene.h"

#include "engine/Engine.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game/scenes/SplashController.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

namespace {

template <class T>
void EnsurePersistent(engine::Engine& eng, const char* name) {
    if (eng.scenes().FindObjectOfType<T>(true)) return;
    auto* go = engine::GameObject::Create(name);
    auto* c = go->AddComponent<T>();
    c->dontDestroyOnLoad = true;
    // Components wake when added to a live object; make sure the object survives the splash
    // whatever the controller's own Awake did.
    engine::GameObject::DontDestroyOnLoad(go);
}

void BuildSplash(engine::Engine& eng) {
    EnsurePersistent<ServicesController>(eng, "ServicesController");
    EnsurePersistent<Utils>(eng, "Utils");
    EnsurePersistent<AdsController>(eng, "AdsController");

    using engine::Color;
    engine::ui::Builder b;
    engine::ui::Node canvas = b.Canvas("SplashCanvas");
    b.Panel("Sky", canvas).Color(Color::Hex(0x8ecae6));
    b.Image("Ground", canvas).Anchor({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size(0, 520).Color(Color::Hex(0x6a994e));
    // A little tower: three stone floors and a roof.
    engine::ui::Node tower = b.Group("Tower", canvas).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(300, 700).Pos(0, 460);
    for (int i = 0; i < 3; ++i)
        b.Image("Floor", tower).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(280, 150).Pos(0, 10.0f + 160.0f * i)
            .Color(Color::Hex(0xadb5bd)).Radius(14).Outline(6);
    b.Image("Roof", tower).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(320, 120).Pos(0, 490).Color(Color::Hex(0xe63946))
        .Radius(40).Outline(6);

    b.Label("Title", canvas, "QUILLMARCH", 130).Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size(1000, 200).Pos(0, -300)
        .TextOutline(10);
    b.Label("Subtitle", canvas, "Tower Puzzle", 64).Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size(900, 100).Pos(0, -500)
        .TextOutline(6);

    engine::ui::Node barBg = b.Image("BarBackground", canvas).Anchor({0.5f, 0}).Pivot({0.5f, 0.5f}).Size(580, 72)
                                 .Pos(0, 300).Color(Color::Hex(0x1d3557)).Radius(36).Outline(5);
    engine::ui::Node bar = b.Image("ProgressBar", barBg).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(0, 52).Pos(10, 0)
                               .Color(Color::Hex(0xffb703)).Radius(26);
    engine::ui::Node version = b.Label("Version", canvas, "", 40).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(600, 70)
                                   .Pos(0, 60);

    auto* ctrl = engine::GameObject::Create("SplashController")->AddComponent<SplashController>();
    ctrl->progressBar = bar.image();
    ctrl->txtVersion = version.text();
}

}  // namespace

void RegisterSplashScene(engine::Engine& eng) {
    engine::Engine* e = &eng;
    eng.scenes().RegisterScene("Splash", [e](engine::Scene&) { BuildSplash(*e); });
}
