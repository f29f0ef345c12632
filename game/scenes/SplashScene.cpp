/*
 * Registers one scene whose callback builds the whole splash screen in code. The callback first
 * makes sure that the long-lived service objects exist, then lays out the tower, title, loading
 * bar and version label on one canvas. Last it creates the controller and hands it the bar image
 * and the version text, so the services are already there when the controller is added.
 */
#include "game/scenes/SplashScene.h"

#include "engine/Engine.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game/scenes/SplashController.h"
#include "game/services/AdsController.h"
#include "game/services/PushNotification.h"
#include "game/services/ServicesController.h"

namespace {

template <class T>
void EnsurePersistent(engine::Engine& eng, const char* name) {
    // An instance kept from an earlier load ends the call here, so building the splash again adds
    // no second copy.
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
    // Handled apart from EnsurePersistent, which returns nothing, because the new component still
    // has to be given its texts.
    if (!eng.scenes().FindObjectOfType<PushNotification>(true)) {
        // Marks its own object to survive scene loads; schedules when it starts.
        auto* reminders = engine::GameObject::Create("PushNotification")->AddComponent<PushNotification>();
        reminders->UseTexts(Languages::en);
    }

    using engine::Color;
    engine::ui::Builder b;
    engine::ui::Node canvas = b.Canvas("SplashCanvas");
    // The drawings when the game's art is registered, plain colours otherwise.
    b.Panel("Sky", canvas).Color(Color::Hex(0x8ecae6)).Sprite("bg_sky");
    engine::ui::Node tower = b.Group("Tower", canvas).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(360, 900).Pos(0, 380);
    // Floors 240 high go at y 0, 240 and 480, so the third ends at 720, where the roof is placed.
    // Changing the height or the number of floors means moving the roof too.
    for (int i = 0; i < 3; ++i)
        b.Image("Floor", tower, "floor_stone").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(288, 240)
            .Pos(0, 240.0f * static_cast<float>(i)).Color(Color::Hex(0xadb5bd));
    b.Image("Roof", tower, "tower_roof").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(312, 240).Pos(0, 720)
        .Color(Color::Hex(0xe63946));

    b.Label("Title", canvas, "QUILLMARCH", 130).Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size(1000, 200).Pos(0, -200)
        .TextOutline(10).BestFit();
    b.Label("Subtitle", canvas, "Tower Puzzle", 64).Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size(900, 100).Pos(0, -400)
        .TextOutline(6);

    engine::ui::Node barBg = b.Image("BarBackground", canvas).Anchor({0.5f, 0}).Pivot({0.5f, 0.5f}).Size(580, 72)
                                 .Pos(0, 260).Color(Color::Hex(0x1d3557)).Radius(36).Outline(5);
    // The pivot on the left edge makes the bar grow to the right from width 0. It starts 10 units
    // inside a background 580 wide, so a full bar with the same margin on the right is 560 wide.
    engine::ui::Node bar = b.Image("ProgressBar", barBg).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(0, 52).Pos(10, 0)
                               .Color(Color::Hex(0xffb703)).Radius(26);
    engine::ui::Node version = b.Label("Version", canvas, "", 40).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(600, 70)
                                   .Pos(0, 60);

    auto* ctrl = engine::GameObject::Create("SplashController")->AddComponent<SplashController>();
    // Assigned after AddComponent, so both handles are still unset while the controller's Awake
    // runs.
    ctrl->progressBar = bar.image();
    ctrl->txtVersion = version.text();
}

}  // namespace

void RegisterSplashScene(engine::Engine& eng) {
    engine::Engine* e = &eng;
    // The lambda keeps a bare pointer, so the engine must outlive the registered scene.
    eng.scenes().RegisterScene("Splash", [e](engine::Scene&) { BuildSplash(*e); });
}
