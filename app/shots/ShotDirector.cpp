/*
 * Drives the running game to a named state and has one frame of it saved. Start launches the Run
 * coroutine, which waits for the menu, picks a branch by shot, then feeds pointer input and waits
 * on conditions until Snap asks the capture for a picture. Update runs the bot beside that
 * coroutine while botOn_ is set. Helpers report trouble through Fail, which sets failed_ and asks
 * for a quit; the co_return after it ends just the helper, so callers test failed_ themselves or
 * rely on Snap to do so.
 */
#include "app/shots/ShotDirector.h"

#include <cstring>
#include <string_view>

#include "app/runner/AutoplayBot.h"
#include "app/runner/AutoplayScreen.h"
#include "app/shots/ShotCapture.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/screens/VideoButton.h"
#include "game/screens/LuckyWheelPanel.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"

namespace shots {

using engine::GameObject;
using engine::Vec2;

namespace {

// The states, each with the picture it is meant for.
struct ShotInfo {
    const char* name;
    const char* what;
};
// Names() and Known() read this table, but Run compares the names itself, so a new row also needs
// a branch there or it ends in "unknown state".
constexpr ShotInfo kShots[] = {
    {"menu", "the main menu"},
    {"level-kill-all-enemies", "a level whose target is to kill every enemy"},
    {"level-defeat-giant-boss", "a level that ends in the giant-boss duel"},
    {"level-find-treasure", "a level whose target is a treasure"},
    {"level-reward-treasure", "a level whose target is a treasure with a reward"},
    {"level-rescue-girl", "a level whose target is to rescue the girl"},
    {"level-seduce-girl", "a level whose target is to win the girl"},
    {"level-drag", "the hero dragged over a floor of an enemy tower"},
    {"boss-duel", "the giant-boss duel, tapped at a player's pace"},
    {"win", "the win screen after a level the bot played"},
    {"lose", "the lose screen after a drop onto a stronger monster"},
    {"intro", "the introduction's first hint with its line of instruction"},
    {"intro-lost", "the curtain after the introduction is lost, before level 1"},
    {"shop", "the shop"},
    {"wheel", "the lucky wheel"},
    {"wheel-won", "the lucky wheel stopped after a free spin, saying what was won"},
    {"challenges", "the challenge browser"},
    {"video-notice", "the notice of a video button pressed with no video ready"},
    {"enemies", "a sheet of every enemy figure and the other occupants"},
    {"heroes", "a sheet of the hero in each weapon kind with several heads"},
};

// A handle that yields null counts as closed, so the waiting predicates can poll it without a null
// check of their own.
bool Open(const engine::Handle<Panel>& p) { return p.Get() && p.Get()->IsOpen(); }

// Traps are left out; the search for a deadly floor in Run tests for them separately.
bool Monster(LevelObjectType t) {
    return t == LevelObjectType::NormalMonster || t == LevelObjectType::MiniBoss || t == LevelObjectType::BigBoss;
}

}  // namespace

ShotDirector::ShotDirector() = default;
// Defined here, where AutoplayBot is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete the bot.
ShotDirector::~ShotDirector() = default;
// Copies the settings only. The bot cannot be copied, and done, error, botOn_ and failed_ start
// again from their defaults.
ShotDirector::ShotDirector(const ShotDirector& o)
    : engine::ComponentOf<ShotDirector>(o), shot(o.shot), path(o.path), capture(o.capture) {}

const char* ShotDirector::Names() {
    // Built on the first call and kept in a static, so the pointer handed out stays valid after
    // the return.
    static const std::string text = [] {
        std::string s;
        // Pads names to a 24-character column: "menu" gets 20 spaces, "level-defeat-giant-boss"
        // with 23 characters gets one. The subtraction is unsigned, so a name must not exceed 24
        // characters.
        for (const auto& i : kShots) s += std::string("  ") + i.name + std::string(24 - std::strlen(i.name), ' ') + i.what + "\n";
        return s;
    }();
    return text.c_str();
}

bool ShotDirector::Known(const std::string& name) {
    for (const auto& i : kShots)
        if (name == i.name) return true;
    return false;
}

void ShotDirector::Start() {
    runner::RunnerOptions o;
    // The bot is made for every shot but stays idle until a branch of Run sets botOn_.
    bot_ = std::make_unique<runner::AutoplayBot>(o);
    StartCoroutine(Run());
}

void ShotDirector::Update() {
    if (botOn_ && bot_) bot_->BeforeFrame(engine::Engine::Current());
}

void ShotDirector::Fail(const std::string& why) {
    // The first failure wins. Callers may carry on for a while after it, and a later, consequent
    // failure must not replace the reason in error.
    if (failed_) return;
    failed_ = true;
    error = why;
    engine::Log::Errorf("shots: {}: {}", shot, why);
    engine::Engine::Current().RequestQuit();
}

// Callers pass named values: g++ 12 may destroy class-type temporaries of a co_await
// expression twice (a lambda holding a handle released the panel one reference too many).
engine::Routine ShotDirector::Await(std::function<bool()> pred, float seconds, std::string what) {
    // The deadline is taken from the realtime clock, once, before the first test.
    const double until = engine::Engine::Current().clocks().realtime + seconds;
    // The condition is tested before the clock, so one that already holds costs no frame and one
    // met on the last frame still counts. A timeout returns normally too; failed_ is what tells
    // the two apart.
    while (!pred()) {
        if (engine::Engine::Current().clocks().realtime > until) {
            Fail("waited " + std::to_string(static_cast<int>(seconds)) + " s for " + what);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine ShotDirector::WaitForMenu() {
    // The instances are looked up again on each poll, because they may not exist yet when the wait
    // begins.
    std::function<bool()> menuUp = [] {
        if (!UIController::HasInstance() || !GameplayController::HasInstance()) return false;
        UIController* ui = UIController::Instance();
        return ui->mainMenu && ui->mainMenu->activeInHierarchy() && !GameplayController::Instance()->LevelRunning();
    };
    std::string what = "the main menu";
    co_await Await(menuUp, 30, what);
    // The menu's own entrance (title, buttons, the hero) settles first.
    if (!failed_) co_await engine::WaitForSecondsRealtime(1.5f);
}

engine::Routine ShotDirector::Press(std::string button, GameObject* root) {
    // A null root, a missing object and an object without a Button all end in the same failure
    // below.
    GameObject* g = root ? root->FindInHierarchy(button) : nullptr;
    auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
    engine::Input* input = engine::Engine::Current().GetSystem<engine::Input>();
    if (!b || !input) {
        Fail("no button " + button);
        co_return;
    }
    std::optional<Vec2> at = runner::AutoplayScreen::UiPoint(*input, g);
    if (!at) {
        Fail("the button " + button + " cannot be reached on the screen");
        co_return;
    }
    // The pointer stays down for two frames and lifts at the point where it landed. One more frame
    // then passes, so the caller goes on after the release has had a frame to be handled.
    input->FeedPointerDown(*at);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    input->FeedPointerUp(*at);
    co_await engine::NextFrame();
}

engine::Routine ShotDirector::StartLevelOf(LevelTarget target, int minTowers) {
    Utils* utils = Utils::HasInstance() ? Utils::Instance() : nullptr;
    DataController* dc = DataController::HasInstance() ? DataController::Instance() : nullptr;
    if (!utils || !dc) {
        Fail("the game's data is not loaded");
        co_return;
    }
    // The first level number the game's own lookup plays with this target and enough towers.
    const int count = static_cast<int>(utils->levelData.size());
    int chosen = -1;
    // Numbering starts at 1, since level 0 is the introduction. The search stops at the first
    // match: with minTowers 2, if level 1 has the right target but one tower and level 2 has two,
    // level 2 is chosen. Numbers without a list position are skipped.
    for (int lvl = 1; lvl < count && chosen < 0; ++lvl) {
        int pos = GameplayController::LevelListPosition(lvl, count);
        if (pos < 0) continue;
        const LevelData& rec = utils->levelData[static_cast<size_t>(pos)];
        if (rec.target == target && static_cast<int>(rec.details.towers().size()) >= minTowers) chosen = lvl;
    }
    if (chosen < 0) {
        Fail("no level of target " + std::to_string(static_cast<int>(target)) + " with " + std::to_string(minTowers) +
             " towers");
        co_return;
    }
    engine::Log::Infof("shots: {}: playing level {}", shot, chosen);
    // The level is stored before the press, so that it is already in place when BtnPlay acts.
    dc->SetLevel(chosen);
    co_await Press("BtnPlay", UIController::Instance()->mainMenu.Get());
}

engine::Routine ShotDirector::WaitForLevelReady() {
    UIController* ui = UIController::Instance();
    auto ready = [] {
        if (!GameplayController::HasInstance()) return false;
        GameplayController* gc = GameplayController::Instance();
        return gc->levelBuilt && gc->CanDragPlayer() && gc->player.Get();
    };
    // A level that opens with the starting-weapon offer waits for an answer: no, thanks.
    {
        // The lambda captures by reference; ready and ui live in this coroutine's frame, which
        // remains while Await is suspended.
        std::function<bool()> until1 = [&] { return ready() || Open(ui->baseItemPanel); };
        std::string what1 = "the level to start";
        co_await Await(until1, 40, what1);
    }
    // The first wait can end on the offer instead of a ready level, so the offer is closed here
    // and readiness is awaited again below.
    if (!failed_ && !ready() && Open(ui->baseItemPanel)) {
        co_await engine::WaitForSecondsRealtime(1.0f);
        co_await Press("BtnClose", ui->baseItemPanel->gameObject());
    }
    if (!failed_) {
        std::string what = "the level to hand the hero to the player";
        // Returns without spending a frame if the level was ready the first time.
        co_await Await(ready, 40, what);
    }
    // The view comes to rest on the hero's tower.
    if (!failed_) co_await engine::WaitForSecondsRealtime(1.2f);
}

// Both indices count from zero. With release false the pointer is still down on return, so the
// hero stays held while the caller takes its picture.
engine::Routine ShotDirector::DragHero(int tower, int floor, bool release) {
    GameplayController* gc = GameplayController::Instance();
    engine::Input* input = engine::Engine::Current().GetSystem<engine::Input>();
    Player* hero = gc ? gc->player.Get() : nullptr;
    // An index out of range gives null here and for the floor below, so every bad target ends in
    // the one failure that follows.
    Tower* t = gc && tower >= 0 && tower < static_cast<int>(gc->towers.size()) ? gc->towers[static_cast<size_t>(tower)].Get()
                                                                            : nullptr;
    Floor* f = t && floor >= 0 && floor < t->FloorCount() ? t->floors[static_cast<size_t>(floor)].Get() : nullptr;
    if (!input || !hero || !hero->col || !f || !f->col) {
        Fail("no hero or no such floor to drag him to");
        co_return;
    }
    std::optional<Vec2> from = runner::AutoplayScreen::WorldPoint(*input, hero->gameObject(), hero->col->bounds());
    std::optional<engine::Rect> to = runner::AutoplayScreen::ScreenRectOfWorld(f->col->bounds());
    if (!from || !to) {
        Fail("the hero or the floor is off the screen");
        co_return;
    }
    const Vec2 a = *from, b = to->Center();
    input->FeedPointerDown(a);
    co_await engine::NextFrame();
    const int steps = 14;
    // Moves in equal steps, one per frame. From x 100 to x 240 the pointer goes 110, 120 and so
    // on; at i = 14 k is exactly 1, so the last move lands on the target.
    for (int i = 1; i <= steps; ++i) {
        const float k = static_cast<float>(i) / steps;
        input->FeedPointerMove({a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
        co_await engine::NextFrame();
    }
    // The pointer rests on the target for four more frames before it is released or the caller
    // goes on.
    for (int i = 0; i < 4; ++i) {
        input->FeedPointerMove(b);
        co_await engine::NextFrame();
    }
    if (release) {
        input->FeedPointerUp(b);
        co_await engine::NextFrame();
    }
}

engine::Routine ShotDirector::Snap(float settleSeconds) {
    // Several branches of Run call this without testing failed_, so this check is what prevents a
    // picture of the wrong state.
    if (failed_) co_return;
    if (settleSeconds > 0) co_await engine::WaitForSecondsRealtime(settleSeconds);
    if (!capture) {
        Fail("nothing to write the picture with");
        co_return;
    }
    capture->Request(path);
    // The request is served by ShotCapture's Tick in the render phase, so a frame has to pass
    // before its counters mean anything.
    co_await engine::NextFrame();
    // The counters run over the capture's whole life, which suits a run that takes a single
    // picture: one failure keeps done false.
    done = capture->failed() == 0 && capture->written() > 0;
    if (!done) Fail("the picture could not be written");
}

engine::Routine ShotDirector::Run() {
    // Sheets are handled before the menu wait, as they are shown without the menu ever loading.
    // This branch returns early, so it asks for the quit itself.
    if (shot == "enemies" || shot == "heroes") {
        // A sheet: the figures are posed part-way into their idle loops.
        co_await Snap(0.7f);
        engine::Engine::Current().RequestQuit();
        co_return;
    }
    co_await WaitForMenu();
    // Returning without a quit request is enough here, because Fail has already made one.
    if (failed_) co_return;
    // Fetched only after WaitForMenu has seen both instances exist.
    UIController* ui = UIController::Instance();
    GameplayController* gc = GameplayController::Instance();

    if (shot == "menu") {
        co_await Snap(0);
    } else if (shot == "shop" || shot == "wheel" || shot == "wheel-won" || shot == "challenges" ||
               shot == "video-notice") {
        const bool wheelShot = shot == "wheel" || shot == "wheel-won";
        // "challenges" and "video-notice" share the last arm, so both go through BtnChallenge and
        // the challenge panel.
        const char* button = shot == "shop" ? "BtnShop" : wheelShot ? "BtnLuckyWheel" : "BtnChallenge";
        engine::Handle<Panel> panel;
        if (shot == "shop") panel = ui->shopPanel;
        else if (wheelShot) panel = ui->luckyWheelPanel;
        else panel = ui->challengePanel;
        co_await Press(button, ui->mainMenu.Get());
        // The handle is captured by value, so the predicate holds its own.
        std::function<bool()> panelOpen = [panel] { return Open(panel); };
        std::string what = std::string("the panel behind ") + button;
        co_await Await(panelOpen, 5, what);
        // What the browser's play says when it finds no video (shown here whatever the network has).
        if (shot == "video-notice") VideoButton::ShowNotice();
        if (shot == "wheel-won") {
            co_await engine::WaitForSecondsRealtime(0.8f);
            co_await Press("BtnFreeSpin", panel.Get() ? panel.Get()->gameObject() : nullptr);
            auto* wheel = dynamic_cast<LuckyWheelPanel*>(panel.Get());
            // A wheel that has not started is not spinning either, so a drawn slot is required as
            // well. If the cast gave null, the predicate stays false and the wait times out.
            std::function<bool()> stopped = [wheel] { return wheel && wheel->lastDrawnSlot() >= 0 && !wheel->spinning(); };
            std::string what = "the wheel to stop";
            co_await Await(stopped, 20, what);
        }
        co_await Snap(shot == "video-notice" ? 0.4f : shot == "wheel-won" ? 0.3f : 1.2f);
        // The panel is closed after the picture and given half a second before the quit; the
        // handle is read again in case the panel has gone.
        if (Panel* p = panel.Get()) p->OnClose();
        co_await engine::WaitForSecondsRealtime(0.5f);
    } else if (shot.rfind("level-", 0) == 0 && shot != "level-drag") {
        static const std::pair<std::string_view, LevelTarget> targets[] = {
            {"level-kill-all-enemies", LevelTarget::KillAllEnemies}, {"level-defeat-giant-boss", LevelTarget::DefeatGiantBoss},
            {"level-find-treasure", LevelTarget::FindTreasure},     {"level-reward-treasure", LevelTarget::RewardTreasure},
            {"level-rescue-girl", LevelTarget::RescueGirl},         {"level-seduce-girl", LevelTarget::SeduceGirl},
        };
        // Only a fallback: each level- name in kShots that reaches this branch has its own row in
        // the table above.
        LevelTarget target = LevelTarget::KillAllEnemies;
        for (const auto& [n, t] : targets)
            if (shot == n) target = t;
        co_await StartLevelOf(target, 2);
        co_await WaitForLevelReady();
        co_await Snap(0);
    } else if (shot == "level-drag") {
        co_await StartLevelOf(LevelTarget::KillAllEnemies, 2);
        co_await WaitForLevelReady();
        if (failed_) co_return;
        Tower* t = gc->towers.size() > 1 ? gc->towers[1].Get() : nullptr;
        // The top floor's index: 3 floors give 2. Without a tower the 0 does not matter, because
        // DragHero fails on the missing tower.
        const int top = t ? t->FloorCount() - 1 : 0;
        co_await DragHero(1, top, false);
        co_await Snap(0.25f);
    } else if (shot == "boss-duel") {
        co_await StartLevelOf(LevelTarget::DefeatGiantBoss, 1);
        // The bot stays on through the picture, so the duel is still being played while Snap lets
        // it settle.
        botOn_ = true;
        {
            std::function<bool()> until2 = [gc] { return gc->FightingBoss(); };
            std::string what2 = "the boss duel";
            // The long limit leaves the bot time to play its way to the boss.
            co_await Await(until2, 120, what2);
        }
        co_await Snap(2.0f);
    } else if (shot == "win") {
        co_await StartLevelOf(LevelTarget::KillAllEnemies, 2);
        botOn_ = true;
        {
            std::function<bool()> until3 = [ui] { return Open(ui->winPanel); };
            std::string what3 = "the win screen";
            co_await Await(until3, 120, what3);
        }
        // Switched off before the settle time, so the bot does not act on the win screen ahead of
        // the picture.
        botOn_ = false;
        co_await Snap(1.6f);
    } else if (shot == "lose" || shot == "intro-lost") {
        // Both shots lose by the same deadly drop; they differ in how the level is started and in
        // which screen is awaited afterwards.
        if (shot == "lose") {
            co_await StartLevelOf(LevelTarget::KillAllEnemies, 1);
        } else {
            DataController::Instance()->SetLevel(0);
            co_await Press("BtnPlay", ui->mainMenu.Get());
        }
        co_await WaitForLevelReady();
        // The search below reads the live player and towers, so it must not run after a failed
        // start.
        if (failed_) co_return;
        // A floor whose first occupant is a monster at least as strong as the hero, or a trap
        // that takes all his HP.
        Player* hero = gc->player.Get();
        Tower* t = gc->towers.size() > 1 ? gc->towers[1].Get() : nullptr;
        int deadly = -1;
        // Takes the lowest floor that qualifies and stops there; deadly stays -1 if none does or
        // if the tower or hero is null.
        for (int i = 0; t && hero && i < t->FloorCount() && deadly < 0; ++i) {
            Floor* f = t->floors[static_cast<size_t>(i)].Get();
            // The emptiness test must come before objects[0] is read. Equal strength is enough:
            // against a hero with 10 HP a first occupant of 10 qualifies and one of 9 does not.
            if (f && !f->locking && !f->data.objects.empty() &&
                (Monster(f->data.objects[0].type) || f->data.objects[0].type == LevelObjectType::Trap) &&
                f->data.objects[0].qty >= hero->HP())
                deadly = i;
        }
        if (deadly < 0) {
            Fail("the first tower has no floor that beats the hero");
            co_return;
        }
        // Unlike level-drag, this releases the pointer, since the drop is what starts the losing
        // fight or springs the trap.
        co_await DragHero(1, deadly, true);
        if (shot == "lose") {
            std::function<bool()> until4 = [ui] { return Open(ui->losePanel); };
            std::string what4 = "the lose screen";
            co_await Await(until4, 30, what4);
            co_await Snap(1.6f);
        } else {
            // The threshold sits just below 1, so a fade that stops marginally short of full
            // opacity still counts as closed.
            std::function<bool()> closed = [gc] { return gc->intro.Get() && gc->intro.Get()->GetAlpha() >= 0.99f; };
            std::string what5 = "the introduction's curtain";
            co_await Await(closed, 30, what5);
            co_await Snap(0.2f);
        }
    } else if (shot == "intro") {
        // Level 0 is set directly, as StartLevelOf searches from level 1 and would never choose
        // it.
        DataController::Instance()->SetLevel(0);
        co_await Press("BtnPlay", ui->mainMenu.Get());
        co_await WaitForLevelReady();
        co_await Snap(0.4f);
    } else {
        Fail("unknown state");
    }
    // Branches that ran to their end meet here, including those whose helper failed and had
    // already asked for the quit.
    engine::Engine::Current().RequestQuit();
}

}  // namespace shots
