#include "app/runner/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/AutoplayPlanner.h"
#include "app/runner/AutoplayScreen.h"
#include "engine/Engine.h"
#include "engine/ads/AdNetwork.h"
#include "engine/camera/Camera.h"
#include "engine/core/Trace.h"
#include "engine/figure/Figure.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/data/DataLoader.h"
#include "game/data/Utils.h"
#include "game/screens/ChallengePanel.h"
#include "game/screens/LosePanel.h"
#include "game/screens/UIController.h"
#include "game/screens/VideoButton.h"
#include "game/screens/WinPanel.h"
#include "game/services/AdsController.h"
#include "tools/levels/LevelChecker.h"

namespace runner {

using engine::GameObject;
using engine::Vec2;

namespace {

engine::Button* ButtonNamed(GameObject* root, const std::string& name) {
    GameObject* g = root ? root->FindInHierarchy(name) : nullptr;
    return g ? g->GetComponent<engine::Button>() : nullptr;
}

bool Usable(const engine::Button* b) {
    return b && b->gameObject() && b->gameObject()->activeInHierarchy() && b->IsInteractable();
}

// What a player sees of a video button: faded while no video is ready (read as the button will
// show it this frame, not as it showed it when last drawn).
bool LooksReady(const engine::Button* b) {
    const auto* v = b ? b->GetComponent<VideoButton>() : nullptr;
    return !v || v->free || VideoButton::VideoReady();
}

bool PanelOpen(const engine::Handle<Panel>& p) {
    const Panel* panel = p.Get();
    return panel && panel->IsOpen();
}

// A floor that has resolved occupants whose completion reports are still on their way (a coin
// or a heart in flight). The level moves on only when they arrive, so the next drop waits.
bool AwaitingReports(const GameplayController& gc) {
    for (const auto& th : gc.towers) {
        const Tower* t = th.Get();
        if (!t) continue;
        for (const auto& fh : t->floors) {
            const Floor* f = fh.Get();
            if (!f || f->isBaseFloor) continue;
            const int n = f->ParsedCount();
            const int resolved = n - (f->indexObject + 1);
            if (n > 0 && f->checkingIndex < resolved) return true;
        }
    }
    return false;
}

const char* ModeName(PlayMode m) { return m == PlayMode::Challenge ? "challenge" : "normal"; }

}  // namespace

struct AutoplayBot::State {
    struct LevelKey {
        PlayMode mode = PlayMode::Normal;
        int level = -1;
        bool operator==(const LevelKey&) const = default;
        bool operator<(const LevelKey& o) const {
            return mode != o.mode ? mode < o.mode : level < o.level;
        }
    };
    struct PointerStep {
        enum class Kind { Down, Move, Up } kind;
        std::function<std::optional<Vec2>()> where;
    };

    // The pointer events of one gesture, fed one a frame.
    struct Gesture {
        std::vector<PointerStep> steps;
        size_t next = 0;
        Vec2 lastPointer{};
        bool InFlight() const { return next < steps.size(); }
    };
    // What the trace said: levels built and ended, drops taken.
    struct Heard {
        LevelKey built;             // the level the last "level_built" named
        bool builtPending = false;  // a plan is still to be made for it
        std::map<LevelKey, int> losses;  // for retry-once-then-skip
        LevelKey lastEnd;
        std::string lastResult;
        int dropsSeen = 0;
        levels::Drop lastDrop;
        std::vector<levels::Drop> levelDrops;  // this level's drops, for a failure report
    };
    // The plan for the level being played, and the prediction the runner reads when it ends.
    struct Planning {
        std::optional<AutoplayPlan> plan;
        LevelKey planKey;
        size_t routeIndex = 0;
        bool offerDecided = false;
        bool offerTried = false;
        double offerPressedAt = 0;
        std::optional<AutoplayPlan> ended;
    };
    // The drops of a running level: what the bot waits for and since when.
    struct LevelPlay {
        bool awaitingDrop = false;
        int dropsBefore = 0;
        double waitSince = 0;
        engine::Handle<Floor> dropFloor;
        size_t dropFloorObjects = 0;
        int dropAttempts = 0;
        levels::Drop dropWanted;
        double readySince = -1;  // dragging has been possible since
        double stuckSince = -1;
        double blockedSince = -1;
        double unreachableSince = -1;
        bool blockedReported = false;
        int cameraStill = 0;
        Vec2 lastCamera{};
        float lastCameraSize = 0;
    };
    struct Duel {
        double nextTapAt = 0;
    };
    // The win screen: what has been tried in this opening.
    struct WinScreen {
        bool open = false;
        double openedAt = 0;
        bool triedX2 = false, triedClaim = false;
    };
    struct Challenge {
        bool started = false;
        bool built = false;  // the challenge's level has been built
        int browserTries = 0;
        double menuSince = -1;
        bool over = false;
        double startedAt = 0;
    };

    RunnerOptions options;
    int traceSink = 0;
    std::mt19937_64 rng;  // the random player's own, so the game's draws stay as they are
    bool failed = false;

    Gesture gesture;
    Heard heard;
    Planning planning;
    LevelPlay play;
    Duel duel;
    WinScreen win;
    Challenge challenge;
    double nextActionAt = 0;  // real time before which the bot only watches
};

namespace {

using State = AutoplayBot::State;

// What one frame of the bot works with.
struct Frame {
    engine::Engine& engine;
    engine::Input& input;
    double now;
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;
    Utils* utils = nullptr;
};

// --- hands

void Tap(State& s, Vec2 p) {
    s.gesture.steps = {{State::PointerStep::Kind::Down, [p] { return std::optional<Vec2>(p); }},
                       {State::PointerStep::Kind::Up, [p] { return std::optional<Vec2>(p); }}};
    s.gesture.next = 0;
}

// A press on a button through the input, where a finger would reach it.
bool Press(State& s, const Frame& f, engine::Button* b) {
    if (!Usable(b)) return false;
    auto p = AutoplayScreen::UiPoint(f.input, b->gameObject());
    if (!p) return false;
    Tap(s, *p);
    s.nextActionAt = f.now + AutoplayBot::kReaction;
    return true;
}

// A gesture under way: one pointer event per frame.
void FeedGesture(State::Gesture& g, engine::Input& input) {
    auto& step = g.steps[g.next++];
    std::optional<Vec2> p = step.where ? step.where() : std::nullopt;
    Vec2 at = p ? *p : g.lastPointer;
    g.lastPointer = at;
    switch (step.kind) {
        case State::PointerStep::Kind::Down: input.FeedPointerDown(at); break;
        case State::PointerStep::Kind::Move: input.FeedPointerMove(at); break;
        case State::PointerStep::Kind::Up: input.FeedPointerUp(at); break;
    }
    if (g.next == g.steps.size()) {
        g.steps.clear();
        g.next = 0;
    }
}

// Drops wait until the view has stopped moving.
void WatchCamera(State::LevelPlay& play) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    Vec2 pos = cam->gameObject()->position();
    if (std::fabs(pos.x - play.lastCamera.x) < 1e-4f && std::fabs(pos.y - play.lastCamera.y) < 1e-4f &&
        std::fabs(cam->orthographicSize - play.lastCameraSize) < 1e-4f)
        ++play.cameraStill;
    else
        play.cameraStill = 0;
    play.lastCamera = pos;
    play.lastCameraSize = cam->orthographicSize;
}

// --- planning

// A level was built: plan it from the record the game's own lookup gives for it.
void PlanBuiltLevel(State& s, const Frame& f) {
    s.heard.builtPending = false;
    const State::LevelKey built = s.heard.built;
    const LevelData* record = nullptr;
    if (built.mode == PlayMode::Challenge) {
        record = DataLoader::LoadDataChallenge(f.utils->levelChallengeData, built.level);
    } else {
        int pos = GameplayController::LevelListPosition(built.level, static_cast<int>(f.utils->levelData.size()));
        if (pos >= 0) record = DataLoader::LoadData(f.utils->levelData, pos);
    }
    s.planning = State::Planning{std::nullopt, {}, 0, false, false, 0, s.planning.ended};
    s.play.awaitingDrop = false;
    s.play.dropAttempts = 0;
    s.play.readySince = s.play.stuckSince = s.play.blockedSince = s.play.unreachableSince = -1;
    s.play.blockedReported = false;
    if (!record) {
        std::cerr << "autoplay: " << ModeName(built.mode) << " level " << built.level << ": no record to plan from\n";
        return;
    }
    if (f.gc->data && (f.gc->data->details.towers().size() != record->details.towers().size() ||
                       f.gc->data->details.base != record->details.base))
        std::cerr << "autoplay: " << ModeName(built.mode) << " level " << built.level
                  << ": the game built a record other than the one its list holds\n";
    s.planning.plan = PlanLevel(*record, false);
    s.planning.planKey = built;
    if (!s.planning.plan->complete)
        std::cerr << "autoplay: " << ModeName(built.mode) << " level " << built.level
                  << ": the solver gave up on its size; the prediction is a guess\n";
}

// --- panels, topmost first

bool NewSkinOffer(State& s, const Frame& f) {
    if (!PanelOpen(f.ui->newSkinPanel)) return false;
    // Not now: the win screen waits under the offer.
    if (!Press(s, f, ButtonNamed(f.ui->newSkinPanel->gameObject(), "BtnClose"))) s.nextActionAt = f.now + AutoplayBot::kReaction;
    return true;
}

bool WinScreen(State& s, const Frame& f) {
    State::WinScreen& w = s.win;
    if (!PanelOpen(f.ui->winPanel)) {
        w.open = false;
        return false;
    }
    auto* win = static_cast<WinPanel*>(f.ui->winPanel.Get());
    if (!w.open) w = {true, f.now, false, false};
    engine::Button* x2 = win->btnClaimX2.Get();
    engine::Button* plain = win->btnClaim.Get();
    // Stop the arrow on the best multiplier, as a player would; give up waiting after two swings.
    const bool arrowBest = win->arrowIndex == 5 || f.now - w.openedAt > 4;
    if (!w.triedX2 && Usable(x2) && LooksReady(x2) && win->arrowMoving) {
        if (!arrowBest || f.now - w.openedAt < AutoplayBot::kReaction) return true;
        if (Press(s, f, x2)) w.triedX2 = true;
        return true;
    }
    if (Usable(plain) && !w.triedClaim) {
        if (Press(s, f, plain)) w.triedClaim = true;
        return true;
    }
    if (Usable(x2) && LooksReady(x2) && !win->arrowMoving && !w.triedClaim) {
        // The video of the multiplied claim was not watched and there is no plain claim.
        if (Press(s, f, x2)) w.triedClaim = true;
        return true;
    }
    if (f.now - w.openedAt > AutoplayBot::kStuckSeconds) {
        // Nothing else pays: the home button does, and moves on.
        Press(s, f, ButtonNamed(win->gameObject(), "BtnHome"));
        w.openedAt = f.now;
    }
    return true;
}

bool LoseScreen(State& s, const Frame& f) {
    if (!PanelOpen(f.ui->losePanel)) return false;
    auto* lose = static_cast<LosePanel*>(f.ui->losePanel.Get());
    const int lost = s.heard.losses[s.heard.lastEnd];
    if (s.heard.lastEnd.mode == PlayMode::Challenge && s.challenge.over) {
        f.engine.RequestQuit();
        return true;
    }
    if (lost >= 2 && Usable(lose->btnSkip.Get()) && LooksReady(lose->btnSkip.Get())) {
        Press(s, f, lose->btnSkip.Get());
        return true;
    }
    if (!Press(s, f, ButtonNamed(lose->gameObject(), "BtnRetry"))) s.nextActionAt = f.now + AutoplayBot::kReaction;
    return true;
}

bool WeaponOffer(State& s, const Frame& f) {
    if (!PanelOpen(f.ui->baseItemPanel)) return false;
    State::Planning& pl = s.planning;
    GameObject* panel = f.ui->baseItemPanel->gameObject();
    if (!pl.offerDecided && f.gc->data) {
        pl.offerDecided = true;
        auto* ads = AdsController::HasInstance() ? AdsController::Instance() : nullptr;
        const bool affordable = ads && ads->IsRewardedReady();
        pl.plan = PlanLevel(*f.gc->data, affordable);
        pl.planKey = s.heard.built;
        // The random player takes either weapon or none, by chance.
        if (s.options.randomPlayer) pl.plan->offer = static_cast<int>(s.rng() % 3) - 1;
    }
    const int offer = pl.plan ? pl.plan->offer : -1;
    if (offer >= 0 && !pl.offerTried) {
        if (Press(s, f, ButtonNamed(panel, offer == 0 ? "BtnItem1" : "BtnItem2"))) {
            pl.offerTried = true;
            pl.offerPressedAt = f.now;
        }
        return true;
    }
    if (offer >= 0 && f.now - pl.offerPressedAt < 8) return true;  // the video plays
    if (offer >= 0 && f.gc->data) {
        // No weapon came of the video: play without one.
        pl.plan = PlanWithBaseHp(*f.gc->data, f.gc->data->details.base);
        pl.planKey = s.heard.built;
    }
    Press(s, f, ButtonNamed(panel, "BtnClose"));
    return true;
}

// --- the boss duel: tap the boss at a player's pace until the countdown ends

bool DuelTaps(State& s, const Frame& f) {
    if (!f.gc->FightingBoss()) return false;
    if (f.now < s.duel.nextTapAt) return true;
    if (auto p = AutoplayScreen::NeutralPoint(f.input)) Tap(s, *p);
    s.duel.nextTapAt = f.now + AutoplayBot::kTapInterval;
    return true;
}

// --- the main menu, and the way into a challenge

// Through the challenge browser, as a player: open it, page to the challenge, play it for a
// video. Where the browser cannot get there (no video to pay with, a challenge beyond its
// pages, or no browser in this build) the level controller is asked directly, as the browser
// does after its video.
void EnterChallenge(State& s, const Frame& f, int index) {
    State::Challenge& c = s.challenge;
    if (c.over) {
        f.engine.RequestQuit();
        return;
    }
    if (index < 0 || index >= static_cast<int>(f.utils->levelChallengeData.size())) {
        std::cerr << "autoplay: challenge " << index << " does not exist (" << f.utils->levelChallengeData.size()
                  << " configured)\n";
        f.engine.RequestQuit();
        return;
    }
    if (c.started && f.now - c.startedAt < 10) return;
    auto* browser = dynamic_cast<ChallengePanel*>(f.ui->challengePanel.Get());
    auto* ads = AdsController::HasInstance() ? AdsController::Instance() : nullptr;
    const bool browsable = browser && ads && ads->IsRewardedReady() && index < ChallengePanel::ChallengeCount() &&
                           c.browserTries < 12 && !c.started;
    if (browsable && browser->IsOpen()) {
        if (browser->starting()) return;
        ++c.browserTries;
        GameObject* root = browser->gameObject();
        if (browser->index < index) Press(s, f, ButtonNamed(root, "BtnNext"));
        else if (browser->index > index) Press(s, f, ButtonNamed(root, "BtnPrev"));
        else if (Press(s, f, browser->btnPlay.Get())) {
            c.started = true;
            c.startedAt = f.now;
        }
        s.nextActionAt = std::max(s.nextActionAt, f.now + AutoplayBot::kReaction);
        return;
    }
    if (browsable && Press(s, f, ButtonNamed(f.ui->mainMenu.Get(), "BtnChallenge"))) {
        ++c.browserTries;
        return;
    }
    if (browser && browser->IsOpen()) browser->OnClose();
    c.started = true;
    c.startedAt = f.now;
    f.gc->SetChallengeLevel(index);
    f.ui->OnShowMainMenu(false);
    f.gc->GenerateLevel(PlayMode::Challenge);
    s.nextActionAt = f.now + AutoplayBot::kReaction;
}

bool MainMenu(State& s, const Frame& f) {
    const bool menuShown = f.ui->mainMenu && f.ui->mainMenu->activeInHierarchy();
    double& since = s.challenge.menuSince;
    if (!menuShown || f.gc->LevelRunning()) since = -1;
    else if (since < 0) since = f.now;
    // The menu may show for a moment only (a new profile's first level starts by itself).
    if (!menuShown || f.gc->LevelRunning() || f.now - since < AutoplayBot::kReaction) return false;
    if (s.options.challenge) {
        EnterChallenge(s, f, *s.options.challenge);
        return true;
    }
    if (!Press(s, f, ButtonNamed(f.ui->mainMenu.Get(), "BtnPlay"))) s.nextActionAt = f.now + AutoplayBot::kReaction;
    return true;
}

// --- a running level

// After a drag: did the game take the drop? True while the bot still waits to know.
bool AwaitDrop(State& s, const Frame& f, Player& hero) {
    State::LevelPlay& p = s.play;
    if (!p.awaitingDrop) return false;
    const bool taken = s.heard.dropsSeen > p.dropsBefore;
    if (!taken) {
        if (f.now - p.waitSince < AutoplayBot::kReaction) return true;
        p.awaitingDrop = false;  // released over nothing: drag again
        ++p.dropAttempts;
        return false;
    }
    // Wait for the resolution to hand control back before judging it.
    if (!f.gc->CanDragPlayer() && f.now - p.waitSince < AutoplayBot::kStuckSeconds) return true;
    if (f.now - p.waitSince < AutoplayBot::kSettle) return true;
    p.awaitingDrop = false;
    if (!s.options.randomPlayer && !(s.heard.lastDrop == p.dropWanted))
        std::cerr << "autoplay: " << ModeName(f.gc->playMode) << " level " << f.gc->level << ": the game took the drop ["
                  << s.heard.lastDrop.tower << "," << s.heard.lastDrop.floor << "] for [" << p.dropWanted.tower << ","
                  << p.dropWanted.floor << "]\n";
    Floor* fl = p.dropFloor.Get();
    const bool refused = fl && fl->gameObject()->activeInHierarchy() && fl->objects.size() == p.dropFloorObjects &&
                         p.dropFloorObjects > 0 && f.gc->CanDragPlayer() && hero.HP() > 0;
    if (refused) {
        ++p.dropAttempts;  // offer the same drop again
    } else {
        ++s.planning.routeIndex;
        p.dropAttempts = 0;
    }
    return false;
}

std::string DropsText(const std::vector<levels::Drop>& drops) { return levels::LevelChecker::RouteText(drops); }

// The random player's verdict on a level that does not end: named with its seed and drops, and
// the run stops as failed.
void ReportNeverEnds(State& s, const Frame& f, const std::string& why) {
    std::cerr << "autoplay: stuck: " << ModeName(f.gc->playMode) << " level " << f.gc->level << ", seed "
              << (s.options.seed ? std::to_string(*s.options.seed) : std::string("none")) << ", ads "
              << ToString(s.options.ads) << ": " << why << "; drops " << DropsText(s.heard.levelDrops) << "\n";
    s.failed = true;
    f.engine.RequestQuit();
}

// The level does not hand control back (or the view still moves). True while it is so.
bool Blocked(State& s, const Frame& f, Player& hero) {
    State::LevelPlay& p = s.play;
    if (f.gc->CanDragPlayer() && !hero.isDragging && f.engine.clocks().timeScale != 0 && p.cameraStill >= 3 &&
        !AwaitingReports(*f.gc)) {
        p.blockedSince = -1;
        return false;
    }
    p.readySince = -1;
    if (p.blockedSince < 0) p.blockedSince = f.now;
    if (f.now - p.blockedSince > AutoplayBot::kStuckSeconds && !p.blockedReported) {
        // The game does not hand control back: say what it looks like, once per level.
        p.blockedReported = true;
        std::string anim;
        if (auto* fig = hero.skeleton.Get())
            if (auto* e = fig->state().GetCurrent(0)) anim = e->name();
        std::ostringstream what;
        what << "waiting " << AutoplayBot::kStuckSeconds << " s for the game: canDragPlayer " << f.gc->CanDragPlayer()
             << ", hero \"" << anim << "\" hp " << hero.HP() << ", tower " << f.gc->currentTowerIndex << ", drop "
             << s.planning.routeIndex << " of " << (s.planning.plan ? s.planning.plan->route.size() : 0)
             << ", camera still " << (p.cameraStill >= 3);
        if (s.options.randomPlayer) ReportNeverEnds(s, f, what.str());
        else std::cerr << "autoplay: " << ModeName(f.gc->playMode) << " level " << f.gc->level << ": " << what.str() << "\n";
    }
    return true;
}

// A route that cannot go on: after a while the bot says so and goes home to play it again.
void Recover(State& s, const Frame& f, bool routeLeft) {
    State::LevelPlay& p = s.play;
    if (p.stuckSince < 0) p.stuckSince = f.now;
    if (f.now - p.stuckSince <= AutoplayBot::kStuckSeconds) return;
    if (s.options.randomPlayer) {
        ReportNeverEnds(s, f, "no drop is left and the level goes on");
        return;
    }
    GameplayController* gc = f.gc;
    const auto& plan = s.planning.plan;
    std::cerr << "autoplay: " << ModeName(gc->playMode) << " level " << gc->level
              << (routeLeft ? ": a drop of the route is refused" : ": the route is done but the level goes on")
              << "; going home (route " << (plan ? levels::LevelChecker::RouteText(plan->route) : std::string("none"))
              << ")\n";
    // What the level looks like, for whoever reads the log. A few towers and floors are enough.
    std::cerr << "autoplay:   tower " << gc->currentTowerIndex << " is the hero's; floors (occupants left):";
    const size_t shownTowers = std::min<size_t>(gc->towers.size(), 12);
    for (size_t ti = 0; ti < shownTowers; ++ti) {
        Tower* tw = gc->towers[ti].Get();
        if (!tw) continue;
        std::cerr << " " << ti << ":";
        const size_t shownFloors = std::min<size_t>(tw->floors.size(), 8);
        for (size_t fi = 0; fi < shownFloors; ++fi)
            if (Floor* fl = tw->floors[fi].Get()) std::cerr << "[" << fl->objects.size() << "]";
        if (shownFloors < tw->floors.size()) std::cerr << "...";
    }
    if (shownTowers < gc->towers.size()) std::cerr << " ...";
    std::cerr << "\n";
    s.planning.plan.reset();
    p.stuckSince = -1;
    if (Usable(f.ui->btnHome.Get())) Press(s, f, f.ui->btnHome.Get());
    else f.ui->OnHome();
}

// Every drop a player can make now: a floor of the tower under attack with an occupant left and
// no lock, or an occupant on the hero's own tower (the hidden item).
std::vector<levels::Drop> LegalDrops(const GameplayController& gc) {
    std::vector<levels::Drop> out;
    for (int t : {gc.currentTowerIndex + 1, gc.currentTowerIndex}) {
        if (t < 0 || t >= static_cast<int>(gc.towers.size())) continue;
        const Tower* tower = gc.towers[static_cast<size_t>(t)].Get();
        if (!tower) continue;
        for (int i = 0; i < tower->FloorCount(); ++i) {
            const Floor* fl = tower->floors[static_cast<size_t>(i)].Get();
            if (fl && !fl->Locking() && !fl->objects.empty()) out.push_back({t, i + 1});
        }
    }
    return out;
}

// The next drop: the route's, or for the random player one of the legal ones by chance.
std::optional<levels::Drop> ChooseDrop(State& s, const Frame& f) {
    if (s.options.randomPlayer) {
        const auto legal = LegalDrops(*f.gc);
        if (legal.empty() || s.play.dropAttempts >= 3) return std::nullopt;
        return legal[static_cast<size_t>(s.rng() % legal.size())];
    }
    const auto& plan = s.planning.plan;
    if (!plan || s.planning.routeIndex >= plan->route.size() || s.play.dropAttempts >= 3) return std::nullopt;
    return plan->route[s.planning.routeIndex];
}

// Pick up, carry over about a sixth of a second, hold a moment over the floor, let go.
void DragTo(State& s, const Frame& f, Player& hero, const levels::Drop& d) {
    GameplayController* gc = f.gc;
    if (d.tower < 0 || d.tower >= static_cast<int>(gc->towers.size())) {
        std::cerr << "autoplay: level " << gc->level << ": the route names tower " << d.tower << ", which is not built\n";
        s.play.dropAttempts = 3;
        return;
    }
    Tower* tower = gc->towers[static_cast<size_t>(d.tower)].Get();
    if (!tower || d.floor < 1 || d.floor > tower->FloorCount()) {
        std::cerr << "autoplay: level " << gc->level << ": the route names floor " << d.floor << " of tower " << d.tower
                  << ", which has " << (tower ? tower->FloorCount() : 0) << "\n";
        s.play.dropAttempts = 3;
        return;
    }
    Floor* target = tower->floors[static_cast<size_t>(d.floor - 1)].Get();
    engine::Collider2D* heroCol = hero.col.Get();
    if (!target || !heroCol) return;

    engine::Handle<Player> heroH(&hero);
    engine::Handle<Floor> floorH(target);
    engine::Input* in = &f.input;
    auto heroPoint = [heroH, in]() -> std::optional<Vec2> {
        Player* p = heroH.Get();
        if (!p || !p->col) return std::nullopt;
        return AutoplayScreen::WorldPoint(*in, p->gameObject(), p->col->bounds());
    };
    auto floorPoint = [floorH, in]() -> std::optional<Vec2> {
        Floor* fl = floorH.Get();
        if (!fl || !fl->col) return std::nullopt;
        return AutoplayScreen::WorldPoint(*in, fl->gameObject(), fl->col->bounds());
    };
    State::LevelPlay& p = s.play;
    std::optional<Vec2> from = heroPoint();
    if (!from) {
        s.nextActionAt = f.now + AutoplayBot::kReaction;
        if (p.unreachableSince < 0) p.unreachableSince = f.now;
        if (f.now - p.unreachableSince > AutoplayBot::kStuckSeconds && !p.blockedReported) {
            p.blockedReported = true;
            auto r = AutoplayScreen::ScreenRectOfWorld(heroCol->bounds());
            std::cerr << "autoplay: " << ModeName(gc->playMode) << " level " << gc->level
                      << ": the hero cannot be reached on the screen";
            if (r) std::cerr << " (he covers x " << r->x << ".." << r->x + r->w << ", y " << r->y << ".." << r->y + r->h << ")";
            std::cerr << "\n";
        }
        return;
    }
    p.unreachableSince = -1;
    // Where the floor is now (the hero may cover part of it until he is picked up).
    std::optional<Vec2> aim;
    if (target->col)
        if (auto r = AutoplayScreen::ScreenRectOfWorld(target->col->bounds())) aim = r->Center();
    if (!aim) return;

    auto& steps = s.gesture.steps;
    steps.clear();
    s.gesture.next = 0;
    const Vec2 start = *from;
    steps.push_back({State::PointerStep::Kind::Down, [start] { return std::optional<Vec2>(start); }});
    const int n = 10;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        const Vec2 end = *aim;
        steps.push_back({State::PointerStep::Kind::Move, [start, end, t, floorPoint, i]() -> std::optional<Vec2> {
                             if (i == n)
                                 if (auto q = floorPoint()) return q;
                             return Vec2{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
                         }});
    }
    for (int i = 0; i < 2; ++i) steps.push_back({State::PointerStep::Kind::Move, floorPoint});
    steps.push_back({State::PointerStep::Kind::Up, floorPoint});

    p.awaitingDrop = true;
    p.dropsBefore = s.heard.dropsSeen;
    p.waitSince = f.now + static_cast<double>(steps.size()) / 60.0;
    p.dropFloor = floorH;
    p.dropWanted = d;
    p.dropFloorObjects = target->objects.size();
    p.readySince = -1;
}

void PlayLevel(State& s, const Frame& f) {
    GameplayController* gc = f.gc;
    Player* hero = gc->player.Get();
    if (!gc->LevelRunning() || !gc->levelBuilt || !hero) {
        s.play.readySince = -1;
        return;
    }
    // A challenge run leaves the normal level it finds itself in for the menu.
    if (s.options.challenge && !s.challenge.built && gc->playMode == PlayMode::Normal && gc->level > 0) {
        if (Usable(f.ui->btnHome.Get())) Press(s, f, f.ui->btnHome.Get());
        return;
    }
    if (AwaitDrop(s, f, *hero) || Blocked(s, f, *hero)) return;
    State::LevelPlay& p = s.play;
    if (p.readySince < 0) p.readySince = f.now;
    if (f.now - p.readySince < AutoplayBot::kSettle) return;

    const std::optional<levels::Drop> d = ChooseDrop(s, f);
    if (!d) {
        const auto& plan = s.planning.plan;
        Recover(s, f, plan && s.planning.routeIndex < plan->route.size());
        return;
    }
    p.stuckSince = -1;
    DragTo(s, f, *hero, *d);
}

}  // namespace

AutoplayBot::AutoplayBot(const RunnerOptions& options) : s_(std::make_unique<State>()) {
    s_->options = options;
    s_->rng.seed(options.seed.value_or(1));
    State* s = s_.get();
    s->traceSink = engine::Trace::AddSink([s](std::string_view type, const nlohmann::json& f) {
        auto key = [&f] {
            return State::LevelKey{f.value("mode", "normal") == std::string("challenge") ? PlayMode::Challenge
                                                                                        : PlayMode::Normal,
                                   f.value("level", -1)};
        };
        State::Heard& h = s->heard;
        if (type == "level_built") {
            h.built = key();
            h.builtPending = true;
            h.levelDrops.clear();
            if (s->options.challenge && h.built.mode == PlayMode::Challenge && h.built.level == *s->options.challenge)
                s->challenge.built = true;
        } else if (type == "drop") {
            ++h.dropsSeen;
            h.lastDrop = {f.value("tower", 0), f.value("floor", 0)};
            h.levelDrops.push_back(h.lastDrop);
        } else if (type == "level_end") {
            const State::LevelKey k = key();
            State::Planning& pl = s->planning;
            // A level that ends before its plan was made (or one never built, "skipped") has no
            // prediction; neither has one the bot gave up on, nor one played by chance.
            pl.ended.reset();
            if (pl.plan && pl.planKey == k && !h.builtPending && !s->options.randomPlayer) pl.ended = pl.plan;
            pl.plan.reset();
            h.lastEnd = k;
            h.lastResult = f.value("result", "");
            if (h.lastResult == "lose") ++h.losses[k];
            if (k.mode == PlayMode::Challenge && s->options.challenge && k.level == *s->options.challenge &&
                (h.lastResult == "win" || h.losses[k] >= 2))
                s->challenge.over = true;
        }
    });
}

AutoplayBot::~AutoplayBot() { engine::Trace::RemoveSink(s_->traceSink); }

bool AutoplayBot::Predicted(int* expectedHp, bool* expectedWin) const {
    if (!s_->planning.ended) return false;
    if (expectedHp) *expectedHp = s_->planning.ended->expectedHp;
    if (expectedWin) *expectedWin = s_->planning.ended->winnable;
    return true;
}

bool AutoplayBot::Failed() const { return s_->failed; }

void AutoplayBot::BeforeFrame(engine::Engine& engine) {
    State& s = *s_;
    auto* input = engine.GetSystem<engine::Input>();
    if (!input) return;
    if (s.gesture.InFlight()) {
        FeedGesture(s.gesture, *input);
        return;
    }
    WatchCamera(s.play);
    if (!GameplayController::HasInstance() || !UIController::HasInstance() || !Utils::HasInstance()) return;
    const Frame f{engine, *input, engine.clocks().realtime, GameplayController::Instance(), UIController::Instance(),
                  Utils::Instance()};
    if (!f.gc || !f.ui || !f.utils) return;
    if (s.heard.builtPending) PlanBuiltLevel(s, f);

    if (f.now < s.nextActionAt) return;
    if (auto* net = engine.GetService<engine::AdNetwork>(); net && net->Showing()) return;
    if (NewSkinOffer(s, f) || WinScreen(s, f) || LoseScreen(s, f) || WeaponOffer(s, f) || DuelTaps(s, f) ||
        MainMenu(s, f))
        return;
    PlayLevel(s, f);
}

std::unique_ptr<Autoplay> MakeAutoplay(const RunnerOptions& options) {
    return std::make_unique<AutoplayBot>(options);
}

void InstallAutoplay() { SetAutoplayFactory(MakeAutoplay); }

}  // namespace runner
