#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleFixture.h"

namespace {
using engine::GameObject;

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box WorldBox(const GameObject* g) {
    engine::Vec2 c[4];
    g->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const engine::Vec2& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

bool Within(const GameObject* g, const GameObject* root) {
    for (; g; g = g->parent())
        if (g == root) return true;
    return false;
}

// The controls and labels of the menu a player sees: buttons and texts shown, each with a box.
void Collect(const GameObject* g, std::vector<const GameObject*>& out) {
    if (!g->activeInHierarchy()) return;
    if (g->GetComponent<engine::RectTransform>() && (g->GetComponent<engine::Button>() || g->GetComponent<engine::Text>()))
        out.push_back(g);
    for (const auto& c : g->children()) Collect(c.get(), out);
}

class MenuLayout : public BattleFixture {};

// The upgrade hint shown on the menu of a player past the tutorial's level covers no button or
// label of the menu, the punch button it points at included.
TEST_F(MenuLayout, TheUpgradeHintCoversNothingOfTheMenu) {
    const std::string one = "{\"target\":0,\"startHP\":5,\"towers\":[[\"1_1\"]]}";
    Build("[" + one + "]", 7);
    UIController* ui = UIController::Instance();
    ASSERT_NE(ui, nullptr);
    ui->OnShowMainMenu(true);
    dc->data.punchTutorial = false;
    ui->OnCheckPunchTutorial();
    Step(2);
    const GameObject* hint = ui->punchTutorial.Get();
    ASSERT_TRUE(hint && hint->activeInHierarchy());

    std::vector<const GameObject*> shown;
    Collect(ui->mainMenu.Get(), shown);
    std::vector<const GameObject*> hintParts, others;
    for (const GameObject* g : shown) (Within(g, hint) ? hintParts : others).push_back(g);
    ASSERT_FALSE(hintParts.empty());
    ASSERT_GT(others.size(), 5u);
    for (const GameObject* h : hintParts)
        for (const GameObject* o : others)
            EXPECT_FALSE(WorldBox(h).Overlaps(WorldBox(o))) << h->name << " covers " << o->name << " of " << o->parent()->name;
}

const GameObject* Named(const GameObject* root, const std::string& name) {
    if (root->name == name) return root;
    for (const auto& c : root->children())
        if (const GameObject* g = Named(c.get(), name)) return g;
    return nullptr;
}

// On every portrait shape the punch button and the line saying what it does stand clear of PLAY,
// of the CHALLENGE button and its caption above them, and of each other; the line shows with its
// button only (a line about a button that is not there yet tells a new player nothing).
TEST_F(MenuLayout, ThePunchAndItsLineStandClearOfTheirNeighboursOnEveryShape) {
    const std::string one = "{\"target\":0,\"startHP\":5,\"towers\":[[\"1_1\"]]}";
    Build("[" + one + "]", 7);
    UIController* ui = UIController::Instance();
    ASSERT_NE(ui, nullptr);
    struct Case {
        float h;  // the width is 1080
        int level;
    };
    for (const Case c : {Case{1920, 2}, Case{1920, 7}, Case{2337, 7}, Case{2400, 2}, Case{2400, 7}, Case{2520, 7}}) {
        SCOPED_TRACE("1080x" + std::to_string(static_cast<int>(c.h)) + " level " + std::to_string(c.level));
        engine::Screen::SetSize({1080, c.h});
        dc->data.level = c.level;
        ui->OnShowMainMenu(true);
        Step(2);
        const GameObject* menu = ui->mainMenu.Get();
        const GameObject* punch = ui->btnPunchUpgrade.Get() ? ui->btnPunchUpgrade->gameObject() : nullptr;
        const GameObject* what = ui->txtPunchWhat.Get();
        const GameObject* challenge = Named(menu, "BtnChallenge");
        ASSERT_TRUE(punch && what && challenge);
        EXPECT_EQ(punch->activeInHierarchy(), c.level > 3);
        EXPECT_EQ(what->activeInHierarchy(), punch->activeInHierarchy());
        if (!punch->activeInHierarchy()) continue;
        const GameObject* neighbours[] = {Named(menu, "BtnPlay"), challenge, Named(challenge, "Caption")};
        for (const GameObject* mine : {punch, what}) {
            for (const GameObject* other : neighbours) {
                ASSERT_NE(other, nullptr);
                EXPECT_FALSE(WorldBox(mine).Overlaps(WorldBox(other))) << mine->name << " covers " << other->name;
            }
        }
        EXPECT_FALSE(WorldBox(punch).Overlaps(WorldBox(what)));
    }
}

}  // namespace
