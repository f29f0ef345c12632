#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Screen.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Stands for the world behind the interface: it hits everywhere.
class WorldEverywhere : public PointerRaycaster, public IPointerHandler {
public:
    int presses = 0;
    int Priority() const override { return 0; }
    IPointerHandler* Raycast(Vec2, GameObject**) override { return this; }
    void OnPointerDown(const PointerEvent&) override { ++presses; }
};

class UiInput : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    Input* input = nullptr;
    WorldEverywhere world;
    ui::Builder b;
    GameObject* root = nullptr;
    int clicks = 0;

    void SetUp() override {
        Screen::SetSize({1080, 1920});
        input = InstallDefaultSystems(engine, nullptr).input;
        input->AddRaycaster(&world);
        root = b.Canvas("Canvas");
        engine.Step(1.0f / 60);
    }
    void TearDown() override { input->RemoveRaycaster(&world); }
    void Tap(Vec2 p) {
        input->FeedPointerDown(p);
        engine.Step(1.0f / 60);
        input->FeedPointerUp(p);
        engine.Step(1.0f / 60);
    }
};

}  // namespace

TEST_F(UiInput, ButtonsClickThroughTheInputSystemAndShieldTheWorld) {
    ui::Node btn = b.Button("Play", root, "PLAY", [this] { ++clicks; }).Size(400, 200);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world.presses, 0);

    // Outside every interface element the world gets the press.
    Tap({100, 100});
    EXPECT_EQ(world.presses, 1);
    EXPECT_EQ(clicks, 1);

    // A press that slides off the button before the release is not a click.
    input->FeedPointerDown({540, 960});
    engine.Step(1.0f / 60);
    input->FeedPointerMove({100, 100});
    engine.Step(1.0f / 60);
    input->FeedPointerUp({100, 100});
    engine.Step(1.0f / 60);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(btn.button()->pressed());

    btn.Interactable(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world.presses, 1);  // still covered by the disabled button
}

TEST_F(UiInput, HiddenCanvasStopsCatchingThePointer) {
    b.Panel("Backdrop", root);
    Tap({540, 960});
    EXPECT_EQ(world.presses, 0);
    root->SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(world.presses, 1);
    root->SetActive(true);
    Tap({540, 960});
    EXPECT_EQ(world.presses, 1);
}

TEST_F(UiInput, ListenerThatDestroysItsOwnPanelIsSafe) {
    ui::Node panel = b.Panel("Popup", root);
    engine::Handle<GameObject> h(panel.go());
    b.Button("Close", panel, "X", [this, h] {
        ++clicks;
        if (auto* go = h.Get()) GameObject::Destroy(go);
    });
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(h.Alive());
    Tap({540, 960});
    EXPECT_EQ(world.presses, 1);
}

// The whole frame: the render system finds the canvas as an overlay, draws it over the world,
// and hidden or masked labels are not visible.
TEST(UiFrame, CanvasIsDrawnOverTheWorldByTheRenderSystem) {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    headless::RecordingRenderer renderer({540, 960});
    InstallDefaultSystems(engine, &renderer);
    ui::Builder b;
    GameObject* root = b.Canvas("Canvas");
    b.Label("Title", root, "LEVEL 7", 80).Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos(0, -100);
    b.Label("Hidden", root, "SECRET", 80).Active(false);
    ui::Node view = b.Group("View", root).Anchor({0.5f, 0.5f}).Size(200, 200).Mask();
    b.Label("Clipped", view, "FAR AWAY", 40).Pos(0, 600);
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);

    const auto* title = renderer.FindText("LEVEL 7");
    ASSERT_NE(title, nullptr);
    // Half-size screen: the label's centre is 100 + 56 canvas units below the top, at half scale.
    EXPECT_NEAR(title->position.x, 270, 0.5f);
    EXPECT_NEAR(title->position.y, (100 + 80 * 1.4f / 2) / 2, 0.5f);
    EXPECT_NEAR(title->style.size, 40, 0.01f);
    EXPECT_FALSE(renderer.HasText("SECRET"));
    EXPECT_FALSE(renderer.HasText("FAR AWAY"));
    EXPECT_EQ(renderer.unbalancedClipsLastFrame(), 0);
}
