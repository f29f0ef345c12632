// The first minute of a new player, played through the whole game as the window runs it: a
// fresh data folder, the splash, the introduction and level 1, every drag fed as pointer input
// by the autoplay bot, the simulated ad network filling the bottom banner. At every frame of
// play nothing the player must see (the hero, the floors of the two towers in play, their
// numbers, the hint hand) lies under the banner or under the HUD, and the hint hand covers no
// number (the hero's, the ones it points at).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/AutoplayBot.h"
#include "app/runner/AutoplayScreen.h"
#include "app/runner/GameSetup.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/ads/AdNetwork.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/profile/DataController.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"
#include "game/screens/hud/HudLayout.h"

namespace {

namespace fs = std::filesystem;
using engine::Rect;

// Edges that merely touch do not count, because the comparisons are strict: a box of width 10 at x
// 0 and another starting at x 10 fail 10 < 10. A rectangle without width or height overlaps
// nothing, so a label whose drawn box is still empty can be passed in unfiltered.
bool Overlap(const Rect& a, const Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// Gives position, then size, as in "(0, 1770 1080 x 150)", for the failure messages.
std::string Str(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << " " << r.w << " x " << r.h << ")";
    return o.str();
}

// A named rectangle in screen coordinates. The name is more than message text: the test compares
// it with "the banner" and "the hint hand" to learn whether these ever appeared, so those two
// strings must stay the same where they are made and where they are compared.
struct Thing {
    std::string what;
    Rect rect;
};

// The list holds the addresses of the panel handles, so each one is asked for its panel at the
// time of the call; a handle that yields null counts as closed.
bool AnyPanelOpen(UIController& ui) {
    for (auto* p : {&ui.winPanel, &ui.losePanel, &ui.baseItemPanel, &ui.newSkinPanel})
        if (p->Get() && p->Get()->IsOpen()) return true;
    return false;
}

// The fixture runs one game per test and offers three views of the current frame: InPlay for what
// must stay visible, Covers for what may hide it, and Numbers for what the hint hand must not
// hide. They read live game objects, so they are called after the engine's step and their results
// hold for that frame alone.
class FirstMinute : public ::testing::Test {
protected:
    // The order matters: the folder is emptied before the engine is built on it, so no saved
    // progress leaks in, and the screen has its size before the game is installed and the first
    // scene loads. The fixed seed makes the engine's random draws repeat from run to run.
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::Random::Seed(11);
        const char* base = std::getenv("QM_TEST_TMP");
        // The process id in the name keeps test processes running side by side out of each other's
        // folders.
        dir_ = fs::path(base ? base : "/tmp") / ("first-minute-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::EngineOptions opt;
        opt.dataDir = dir_.string();
        eng_ = std::make_unique<engine::Engine>(opt);
        // Covers places the banner with the literal height 1920, so a change of size here has to
        // be made there too.
        engine::Screen::SetSize({1080, 1920});
        runner::InstallGame(*eng_, runner::GameSetupOptions{&renderer_, nullptr, runner::AdsMode::Watch, false, {}, nullptr, false});
        eng_->scenes().LoadScene("Splash");
    }
    // The engine goes first, so whatever it still writes while shutting down is removed along with
    // the folder.
    void TearDown() override {
        eng_.reset();
        fs::remove_all(dir_);
    }

    // What the player must see, on the screen, while a level is in play.
    std::vector<Thing> InPlay(GameplayController& gc) {
        std::vector<Thing> out;
        // A world rectangle that yields no screen rectangle is left out instead of being reported
        // as an empty one.
        auto world = [&](const std::string& what, const Rect& r) {
            if (auto s = runner::AutoplayScreen::ScreenRectOfWorld(r)) out.push_back({what, *s});
        };
        auto label = [&](const std::string& what, const BattleLabel* l) {
            if (l && l->gameObject()->activeInHierarchy() && !l->text.empty()) out.push_back({what + " \"" + l->text + "\"", l->lastDrawn});
        };
        Player* hero = gc.player.Get();
        if (hero && hero->gameObject()->activeInHierarchy()) {
            if (hero->col) world("the hero", hero->col->bounds());
            label("the hero's HP", hero->txtHp.Get());
        }
        // The hero's tower and the next one. With two towers, index 0 gives towers 0 and 1, while
        // index 1 gives only tower 1, since 2 is past the end; the range check also covers a
        // negative index.
        for (int k = gc.currentTowerIndex; k <= gc.currentTowerIndex + 1; ++k) {
            if (k < 0 || k >= static_cast<int>(gc.towers.size())) continue;
            Tower* t = gc.towers[static_cast<size_t>(k)].Get();
            // The null test stands in the loop condition, ahead of FloorCount, so a missing tower
            // gives no rounds.
            for (int i = 0; t && i < t->FloorCount(); ++i) {
                Floor* f = t->floors[static_cast<size_t>(i)].Get();
                if (!f || !f->gameObject()->activeInHierarchy()) continue;
                const std::string name = "tower " + std::to_string(k) + " floor " + std::to_string(i);
                if (f->col) world(name, f->col->bounds());
                for (auto& o : f->objects)
                    if (ObjectGame* og = o.Get()) label(name + "'s number", og->txtQty.Get());
            }
        }
        if (auto hand = HandOnScreen(gc)) out.push_back({"the hint hand", *hand});
        return out;
    }

    // What the hint hand draws this frame (its ring and its hand as they stand in their
    // animation), on the screen; nothing while it is hidden.
    static std::optional<Rect> HandOnScreen(GameplayController& gc) {
        // The figure is drawn a second time into a throwaway recorder, and the result is the box
        // around the recorded primitives. For bounds (10, 20 30 x 40) and (50, 10 20 x 20) that is
        // (10, 10 60 x 50).
        engine::Figure* hand = gc.handTut.Get();
        engine::Camera* cam = engine::Camera::main();
        if (!hand || !cam || !hand->gameObject()->activeInHierarchy()) return std::nullopt;
        headless::RecordingRenderer probe;
        // The camera's matrix puts the recorded bounds in screen coordinates, the same space as
        // the HUD and number rectangles they are compared with.
        engine::RenderContext ctx{probe, cam->WorldToScreenMatrix(engine::Screen::size())};
        probe.BeginFrame({});
        hand->Draw(ctx);
        probe.EndFrame();
        // The box starts inside out, so the first visible primitive sets all four sides. If none
        // is visible it stays that way and the check after the loop returns nothing.
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const auto& p : probe.primitives()) {
            // Counting nearly transparent primitives would stretch the box beyond what a player
            // sees and report overlaps nobody could notice.
            if (p.color.a < 0.05f) continue;  // the ring faded out
            x0 = std::min(x0, p.bounds.x);
            y0 = std::min(y0, p.bounds.y);
            x1 = std::max(x1, p.bounds.x + p.bounds.w);
            y1 = std::max(y1, p.bounds.y + p.bounds.h);
        }
        if (!(x1 > x0 && y1 > y0)) return std::nullopt;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }

    // Every number of the towers in play as drawn this frame (and the marker of an occupant
    // without one), the hero's among them.
    static std::vector<Thing> Numbers(GameplayController& gc) {
        std::vector<Thing> out;
        // Stricter than the label helper in InPlay: a label with no drawn width is dropped here
        // already. Floors are not tested for being active in this method; each label's own active
        // state decides.
        auto label = [&](const std::string& what, const BattleLabel* l) {
            if (l && l->gameObject()->activeInHierarchy() && !l->text.empty() && l->lastDrawn.w > 0)
                out.push_back({what + " \"" + l->text + "\"", l->lastDrawn});
        };
        if (Player* hero = gc.player.Get(); hero && hero->gameObject()->activeInHierarchy())
            label("the hero's HP", hero->txtHp.Get());
        for (int k = gc.currentTowerIndex; k <= gc.currentTowerIndex + 1; ++k) {
            if (k < 0 || k >= static_cast<int>(gc.towers.size())) continue;
            Tower* t = gc.towers[static_cast<size_t>(k)].Get();
            for (int i = 0; t && i < t->FloorCount(); ++i)
                if (Floor* f = t->floors[static_cast<size_t>(i)].Get())
                    for (auto& o : f->objects)
                        if (ObjectGame* og = o.Get()) {
                            const std::string name = "tower " + std::to_string(k) + " floor " + std::to_string(i);
                            label(name + "'s number", og->txtQty.Get());
                            label(name + "'s marker", og->nextMark.Get());
                        }
        }
        return out;
    }

    // What may hide the play area this frame: visible ad banners and the active parts of the HUD.
    // Missing or inactive parts are left out, so the list changes as the game goes on and is
    // collected anew for each checked frame.
    std::vector<Thing> Covers(UIController& ui) {
        std::vector<Thing> out;
        // Banners sit at the bottom left: one of height 150 covers y 1770 to 1920. Without an ad
        // network service there are none, which the test notices through bannerSeen.
        if (auto* net = eng_->GetService<engine::AdNetwork>())
            for (engine::BannerView* b : net->VisibleBanners())
                out.push_back({"the banner", Rect{0, 1920 - b->size.y, b->size.x, b->size.y}});
        auto hud = [&](const std::string& what, engine::GameObject* go) {
            if (go && go->activeInHierarchy()) out.push_back({what, HudLayout::ScreenRect(go)});
        };
        hud("the top bar", ui.topBarGameplay.Get());
        // The text's parent is measured, not the text, so the whole banner around the words counts
        // as cover.
        if (ui.txtTarget) hud("the target banner", ui.txtTarget->gameObject()->parent());
        hud("the tower icons", ui.towerIconContainer.Get());
        hud("the instruction line", ui.introHint.Get());
        for (auto* b : {&ui.btnHome, &ui.btnX2Power, &ui.btnRestart, &ui.btnSkip})
            if (b->Get()) hud("a HUD button", b->Get()->gameObject());
        return out;
    }

    fs::path dir_;
    // The game is given this renderer's address. Members are destroyed in reverse order, so
    // declaring it before the engine makes it outlive the engine.
    headless::RecordingRenderer renderer_;
    std::unique_ptr<engine::Engine> eng_;
};

TEST_F(FirstMinute, NothingInPlayLiesUnderTheBannerOrTheHud) {
    runner::AutoplayBot bot{runner::RunnerOptions{}};
    int framesChecked = 0, failures = 0, handFrames = 0, handFailures = 0;
    bool bannerSeen = false, handSeen = false;
    // Five minutes of game time at 60 steps a second, 18000 frames; a bot that gets stuck ends the
    // loop here and fails the level check below.
    const int limit = 60 * 60 * 5;
    for (int frame = 0; frame < limit; ++frame) {
        // The bot acts before the step, so its pointer input is there for the frame about to run.
        bot.BeforeFrame(*eng_);
        eng_->Step(1.0f / 60);
        // These objects do not exist in the first frames, so their presence is checked before
        // Instance() is dereferenced.
        if (!GameplayController::HasInstance() || !UIController::HasInstance() || !DataController::HasInstance())
            continue;
        GameplayController& gc = *GameplayController::Instance();
        UIController& ui = *UIController::Instance();
        if (DataController::Instance()->Level() >= 2) break;
        Player* hero = gc.player.Get();
        // In play: the level stands, the hero lives, the view is the level's own (not riding on
        // the dying hero or the boss) and no end-of-level panel covers it.
        engine::GameObject* rig = engine::Camera::main() ? engine::Camera::main()->gameObject() : nullptr;
        if (!gc.levelBuilt || !gc.LevelRunning() || !hero || hero->HP() <= 0 || gc.FightingBoss() || gc.FinishingBoss() ||
            AnyPanelOpen(ui) || (rig && rig->parent()))
            continue;
        ++framesChecked;
        const std::vector<Thing> covers = Covers(ui);
        for (const Thing& c : covers) bannerSeen = bannerSeen || c.what == "the banner";
        for (const Thing& t : InPlay(gc)) {
            handSeen = handSeen || t.what == "the hint hand";
            // The counter moves only on an overlap, and only the first ten are reported, so a
            // lasting overlap does not flood the log with one message per frame.
            for (const Thing& c : covers)
                if (Overlap(t.rect, c.rect) && failures++ < 10)
                    ADD_FAILURE() << "level " << gc.level << ", frame " << frame << ": " << t.what << " " << Str(t.rect)
                                  << " lies under " << c.what << " " << Str(c.rect);
        }
        // The hand is checked against the numbers separately, with its own limit of ten messages,
        // so banner and HUD failures cannot use up its reports.
        if (auto hand = HandOnScreen(gc)) {
            ++handFrames;
            for (const Thing& n : Numbers(gc))
                if (Overlap(*hand, n.rect) && handFailures++ < 10)
                    ADD_FAILURE() << "level " << gc.level << ", frame " << frame << ": the hint hand " << Str(*hand)
                                  << " covers " << n.what << " " << Str(n.rect);
        }
    }
    EXPECT_GE(DataController::Instance()->Level(), 2) << "the introduction and level 1 were not both played";
    // This and the checks below keep the test from passing because nothing was looked at: more
    // than 600 frames is over ten seconds of play, and more than 120 frames of the hand is over
    // two seconds.
    EXPECT_GT(framesChecked, 600) << "too few frames of play to judge";
    EXPECT_TRUE(bannerSeen) << "the banner never showed, so nothing was checked against it";
    EXPECT_TRUE(handSeen) << "the hint hand never showed";
    EXPECT_GT(handFrames, 120) << "the hint hand was seen too briefly to judge";
}

}  // namespace
