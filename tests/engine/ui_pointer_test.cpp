#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"

using namespace engine;

namespace {

class UiPointer : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    ui::Builder b;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;

    void SetUp() override {
        Screen::SetSize({1080, 1920});
        root = b.Canvas("Canvas");
        canvas = root->GetComponent<Canvas>();
    }
    // Screen pixel of a canvas point (the canvas is 1080 x 1920 around its centre).
    static Vec2 At(float x, float y) { return {540 + x, 960 - y}; }

    ui::Node MakeButton(const std::string& name, GameObject* parent, float x, float y, float w = 200, float h = 100) {
        return b.Button(name, parent, name, [this, name] { clicks.push_back(name); }).Size(w, h).Pos(x, y);
    }
    // What a tap at p does: the handler the canvas picks gets the click.
    std::string HitName(Vec2 p) {
        GameObject* hit = nullptr;
        IPointerHandler* h = canvas->Raycast(p, &hit);
        if (!h) return "";
        return hit ? hit->name : "?";
    }
    void Tap(Vec2 p) {
        GameObject* hit = nullptr;
        if (IPointerHandler* h = canvas->Raycast(p, &hit)) {
            PointerEvent e;
            e.screenPosition = p;
            h->OnPointerDown(e);
            h->OnPointerUp(e);
            h->OnPointerClick(e);
        }
    }
};

}  // namespace

TEST_F(UiPointer, TopmostElementUnderThePointerWins) {
    MakeButton("Back", root, 0, 0, 400, 400);
    MakeButton("Front", root, 100, 0, 200, 200);  // later sibling: drawn over Back
    EXPECT_EQ(HitName(At(150, 0)), "Front");
    EXPECT_EQ(HitName(At(-150, 0)), "Back");
    EXPECT_EQ(HitName(At(0, 300)), "");  // outside both: nothing, the world gets it
    Tap(At(150, 0));
    Tap(At(-150, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));

    // Reordering the siblings changes which one is on top.
    root->Find("Front")->SetAsFirstSibling();
    EXPECT_EQ(HitName(At(150, 0)), "Back");
}

TEST_F(UiPointer, ChildrenLieOverTheirParentAndPassTheirHitsUp) {
    ui::Node btn = MakeButton("Play", root, 0, 0, 300, 150);
    // The label and an icon inside the button: a hit on either is a hit on the button.
    ui::Node icon = b.Image("Icon", btn).Size(50, 50).Pos(-100, 0);
    EXPECT_EQ(HitName(At(-100, 0)), "Play");
    EXPECT_EQ(HitName(At(0, 0)), "Play");
    Tap(At(-100, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_TRUE(icon.image()->raycastTarget);
}

TEST_F(UiPointer, ElementsThatDoNotCatchThePointerLetItThrough) {
    MakeButton("Under", root, 0, 0, 400, 400);
    ui::Node overlay = b.Image("Glow", root).Size(600, 600);
    overlay.Raycast(false);
    ui::Node label = b.Label("Caption", root, "Hello").Size(600, 600);
    EXPECT_FALSE(label.text()->raycastTarget);
    EXPECT_EQ(HitName(At(0, 0)), "Under");

    // A backdrop that does catch it swallows the tap even though it has no handler.
    ui::Node backdrop = b.Panel("Backdrop", root);
    EXPECT_EQ(HitName(At(0, 0)), "Backdrop");
    Tap(At(0, 0));
    EXPECT_TRUE(clicks.empty());
    backdrop.Active(false);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
}

TEST_F(UiPointer, InactiveAndNonInteractableButtonsDoNotClick) {
    ui::Node under = MakeButton("Under", root, 0, 0, 400, 400);
    ui::Node top = MakeButton("Top", root, 0, 0, 200, 200);

    top.Interactable(false);
    // A disabled button still covers what is behind it, and refuses the click itself.
    EXPECT_EQ(HitName(At(0, 0)), "Top");
    Tap(At(0, 0));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(top.button()->Click());

    top.Active(false);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});

    // A disabled Button component catches the pointer through its image but never clicks.
    top.Active(true).Interactable(true);
    top.button()->SetEnabled(false);
    clicks.clear();
    Tap(At(0, 0));
    EXPECT_TRUE(clicks.empty());

    // An inactive parent hides the whole subtree from the pointer.
    under.Active(false);
    top.button()->SetEnabled(true);
    EXPECT_EQ(HitName(At(150, 150)), "");
    EXPECT_FALSE(under.button()->Click());
}

TEST_F(UiPointer, GroupsLockOrUnblockTheirSubtree) {
    MakeButton("Under", root, 0, 0, 400, 400);
    ui::Node panel = b.Group("Panel", root);
    ui::Node inner = MakeButton("Inner", panel, 0, 0, 200, 200);
    auto* group = panel.Group(1).go()->GetComponent<UIGroup>();

    group->interactable = false;
    Tap(At(0, 0));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(inner.button()->IsInteractable());

    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});

    group->blocksRaycasts = true;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Inner"}));
}

TEST_F(UiPointer, MaskedPartsCannotBeHit) {
    ui::Node under = MakeButton("Under", root, 0, 0, 800, 800);
    ui::Node view = b.Group("View", root).Anchor({0.5f, 0.5f}).Size(200, 200).Mask();
    ui::Node item = MakeButton("Item", view, 0, 0, 600, 100);  // sticks out of the view
    (void)under;
    (void)item;
    EXPECT_EQ(HitName(At(50, 0)), "Item");
    EXPECT_EQ(HitName(At(250, 0)), "Under");  // the part of Item the mask hides
}

TEST_F(UiPointer, ClickListenersRunInOrderAndCanBeRemoved) {
    ui::Node btn = MakeButton("Shop", root, 0, 0);
    auto& ev = btn.button()->onClick;
    int second = ev.AddListener([this] { clicks.push_back("second"); });
    ev.AddListener([this, &ev, second] {
        clicks.push_back("third");
        ev.RemoveListener(second);  // takes effect from the next click
    });
    Tap(At(0, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shop", "second", "third"}));
    clicks.clear();
    Tap(At(0, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shop", "third"}));
    EXPECT_EQ(ev.AddListener(nullptr), 0);
    EXPECT_EQ(ev.ListenerCount(), 2);
}

TEST_F(UiPointer, ButtonsAreFoundWhetherActiveOrNot) {
    ui::Node menu = b.Group("Menu", root);
    MakeButton("A", menu, 0, 0);
    ui::Node hidden = b.Group("Hidden", menu).Active(false);
    MakeButton("B", hidden, 0, 0);
    EXPECT_EQ(root->GetComponentsInChildren<Button>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Button>(false).size(), 1u);
}

TEST_F(UiPointer, PressShrinksTheButtonEvenWithGameTimeFrozen) {
    ui::Node btn = MakeButton("Buy", root, 0, 0);
    btn.Scale(1.5f);
    Time::SetTimeScale(0);
    GameObject* hit = nullptr;
    IPointerHandler* h = canvas->Raycast(At(0, 0), &hit);
    ASSERT_NE(h, nullptr);
    h->OnPointerDown({});
    engine.RunFor(0.3f);
    EXPECT_NEAR(btn.go()->localScale().x, 1.5f * btn.button()->pressedScale, 1e-4f);
    h->OnPointerUp({});
    engine.RunFor(0.3f);
    EXPECT_NEAR(btn.go()->localScale().x, 1.5f, 1e-4f);

    // Hidden in the middle of a press, it comes back at its own size.
    h->OnPointerDown({});
    engine.RunFor(0.3f);
    btn.Active(false);
    btn.Active(true);
    EXPECT_NEAR(btn.go()->localScale().x, 1.5f, 1e-4f);
    Time::SetTimeScale(1);
}

TEST_F(UiPointer, ScaledCanvasHitsTheSameElements) {
    Screen::SetSize({540, 960});  // half-size screen: every element shrinks with the canvas
    MakeButton("Corner", root, 0, 0).Anchor({0, 1}).Pivot({0, 1}).Size(200, 100);
    EXPECT_EQ(HitName({90, 40}), "Corner");
    EXPECT_EQ(HitName({110, 40}), "");
}
