#include "app/runner/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "game/screens/WinPanel.h"
#include "game/services/AdsController.h"
#include "tools/levels/LevelChecker.h"

namespace runner {

using engine::GameObject;
using engine::Vec2;

namespace {

// The first object under root whose name contains `part` and that carries a button.
engine::Button* FindButtonLike(GameObject* root, const std::string& part) {
    if (!root) return nullptr;
    if (root->name.find(part) != std::string::npos)
        if (auto* b = root->GetComponent<engine::Button>()) return b;
    for (int i = 0; i < root->childCount(); ++i)
        if (auto* b = FindButtonLike(root->GetChild(i), part)) return b;
    return nullptr;
}

engine::Button* ButtonNamed(GameObject* root, const std::string& name) {
    GameObject* g = root ? root->FindInHierarchy(name) : nullptr;
    return g ? g->GetComponent<engine::Button>() : nullptr;
}

bool Usable(const engine::Button* b) {
    return b && b->gameObject() && b->gameObject()->activeInHierarchy() && b->IsInteractable();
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
    enum class Wait { None, Drop };

    RunnerOptions options;
    int traceSink = 0;

    // The level being played and the plan for it.
    LevelKey built;            // the level the last "level_built" named
    bool builtPending = false; // a plan is still to be made for it
    std::optional<AutoplayPlan> plan;
    LevelKey planKey;
    size_t routeIndex = 0;
    bool offerDecided = false;
    bool offerTried = false;
    double offerPressedAt = 0;
    // What the runner reads when a level ends.
    std::optional<AutoplayPlan> ended;

    // Losses per level, for retry-once-then-skip.
    std::map<LevelKey, int> losses;
    LevelKey lastEnd;
    std::string lastResult;

    // Drops the game reported.
    int dropsSeen = 0;
    int lastDropTower = 0, lastDropFloor = 0;

    // The gesture being fed, one step per frame.
    std::vector<PointerStep> gesture;
    size_t gestureStep = 0;
    Vec2 lastPointer{};

    // What the bot waits for after a drag.
    Wait wait = Wait::None;
    int dropsBefore = 0;
    double waitSince = 0;
    engine::Handle<Floor> dropFloor;
    size_t dropFloorObjects = 0;
    int dropAttempts = 0;
    levels::Drop dropWanted;

    double nextActionAt = 0;   // real time before which the bot only watches
    double readySince = -1;    // dragging has been possible since
    double stuckSince = -1;
    double blockedSince = -1;
    double unreachableSince = -1;
    bool blockedReported = false;
    int cameraStill = 0;
    Vec2 lastCamera{};
    float lastCameraSize = 0;
    double nextTapAt = 0;

    // Win screen: what has been tried in this opening.
    bool winOpen = false;
    double winOpenedAt = 0;
    bool triedX2 = false, triedClaim = false;
    // Challenge runs.
    bool challengeStarted = false;
    bool challengeBuilt = false;  // the challenge's level has been built
    int browserTries = 0;
    double menuSince = -1;
    bool challengeOver = false;
    double challengeStartedAt = 0;
    int challengeStep = 0;  // 0 open browser, 1.. page, then play
};

AutoplayBot::AutoplayBot(const RunnerOptions& options) : s_(std::make_unique<State>()) {
    s_->options = options;
    State* s = s_.get();
    s->traceSink = engine::Trace::AddSink([s](std::string_view type, const nlohmann::json& f) {
        if (type == "level_built") {
            s->built = {f.value("mode", "normal") == std::string("challenge") ? PlayMode::Challenge : PlayMode::Normal,
                        f.value("level", -1)};
            s->builtPending = true;
            if (s->options.challenge && s->built.mode == PlayMode::Challenge && s->built.level == *s->options.challenge)
                s->challengeBuilt = true;
        } else if (type == "drop") {
            ++s->dropsSeen;
            s->lastDropTower = f.value("tower", 0);
            s->lastDropFloor = f.value("floor", 0);
        } else if (type == "level_end") {
            State::LevelKey k{f.value("mode", "normal") == std::string("challenge") ? PlayMode::Challenge
                                                                                    : PlayMode::Normal,
                              f.value("level", -1)};
            // A level that ends before its plan was made (or one never built, "skipped") has no
            // prediction; neither has one the bot gave up on.
            s->ended.reset();
            if (s->plan && s->planKey == k && !s->builtPending) s->ended = s->plan;
            s->plan.reset();
            s->lastEnd = k;
            s->lastResult = f.value("result", "");
            if (s->lastResult == "lose") ++s->losses[k];
            if (k.mode == PlayMode::Challenge && s->options.challenge && k.level == *s->options.challenge &&
                (s->lastResult == "win" || s->losses[k] >= 2))
                s->challengeOver = true;
        }
    });
}

AutoplayBot::~AutoplayBot() { engine::Trace::RemoveSink(s_->traceSink); }

bool AutoplayBot::Predicted(int* expectedHp, bool* expectedWin) const {
    if (!s_->ended) return false;
    if (expectedHp) *expectedHp = s_->ended->expectedHp;
    if (expectedWin) *expectedWin = s_->ended->winnable;
    return true;
}

void AutoplayBot::BeforeFrame(engine::Engine& engine) {
    State& s = *s_;
    auto* input = engine.GetSystem<engine::Input>();
    if (!input) return;
    const double now = engine.clocks().realtime;

    // A gesture under way: one pointer event per frame.
    if (s.gestureStep < s.gesture.size()) {
        auto& step = s.gesture[s.gestureStep++];
        std::optional<Vec2> p = step.where ? step.where() : std::nullopt;
        Vec2 at = p ? *p : s.lastPointer;
        s.lastPointer = at;
        switch (step.kind) {
            case State::PointerStep::Kind::Down: input->FeedPointerDown(at); break;
            case State::PointerStep::Kind::Move: input->FeedPointerMove(at); break;
            case State::PointerStep::Kind::Up: input->FeedPointerUp(at); break;
        }
        if (s.gestureStep == s.gesture.size()) {
            s.gesture.clear();
            s.gestureStep = 0;
        }
        return;
    }

    auto tap = [&](Vec2 p) {
        s.gesture = {{State::PointerStep::Kind::Down, [p] { return std::optional<Vec2>(p); }},
                     {State::PointerStep::Kind::Up, [p] { return std::optional<Vec2>(p); }}};
        s.gestureStep = 0;
    };
    // A press on a button through the input, where a finger would reach it.
    auto press = [&](engine::Button* b) {
        if (!Usable(b)) return false;
        auto p = AutoplayScreen::UiPoint(*input, b->gameObject());
        if (!p) return false;
        tap(*p);
        s.nextActionAt = now + kReaction;
        return true;
    };

    // The camera: drops wait until the view has stopped moving.
    if (engine::Camera* cam = engine::Camera::main()) {
        Vec2 pos = cam->gameObject()->position();
        if (std::fabs(pos.x - s.lastCamera.x) < 1e-4f && std::fabs(pos.y - s.lastCamera.y) < 1e-4f &&
            std::fabs(cam->orthographicSize - s.lastCameraSize) < 1e-4f)
            ++s.cameraStill;
        else
            s.cameraStill = 0;
        s.lastCamera = pos;
        s.lastCameraSize = cam->orthographicSize;
    }

    if (!GameplayController::HasInstance() || !UIController::HasInstance()) return;
    GameplayController* gc = GameplayController::Instance();
    UIController* ui = UIController::Instance();
    Utils* utils = Utils::HasInstance() ? Utils::Instance() : nullptr;
    if (!gc || !ui || !utils) return;

    // A level was built: plan it from the record the game's own lookup gives for it.
    if (s.builtPending) {
        s.builtPending = false;
        const LevelData* record = nullptr;
        if (s.built.mode == PlayMode::Challenge) {
            record = DataLoader::LoadDataChallenge(utils->levelChallengeData, s.built.level);
        } else {
            int pos = GameplayController::LevelListPosition(s.built.level, static_cast<int>(utils->levelData.size()));
            if (pos >= 0) record = DataLoader::LoadData(utils->levelData, pos);
        }
        s.plan.reset();
        s.routeIndex = 0;
        s.offerDecided = s.offerTried = false;
        s.wait = State::Wait::None;
        s.dropAttempts = 0;
        s.readySince = s.stuckSince = s.blockedSince = s.unreachableSince = -1;
        s.blockedReported = false;
        if (!record) {
            std::cerr << "autoplay: " << ModeName(s.built.mode) << " level " << s.built.level
                      << ": no record to plan from\n";
        } else {
            if (gc->data && (gc->data->details.towers().size() != record->details.towers().size() ||
                             gc->data->details.base != record->details.base))
                std::cerr << "autoplay: " << ModeName(s.built.mode) << " level " << s.built.level
                          << ": the game built a record other than the one its list holds\n";
            s.plan = PlanLevel(*record, false);
            s.planKey = s.built;
            if (!s.plan->complete)
                std::cerr << "autoplay: " << ModeName(s.built.mode) << " level " << s.built.level
                          << ": the solver gave up on its size; the prediction is a guess\n";
        }
    }

    if (now < s.nextActionAt) return;
    if (auto* net = engine.GetService<engine::AdNetwork>(); net && net->Showing()) return;

    // --- panels, topmost first

    if (PanelOpen(ui->newSkinPanel)) {
        // Not now: the win screen waits under the offer.
        if (!press(ButtonNamed(ui->newSkinPanel->gameObject(), "BtnClose"))) s.nextActionAt = now + kReaction;
        return;
    }

    if (PanelOpen(ui->winPanel)) {
        auto* win = static_cast<WinPanel*>(ui->winPanel.Get());
        if (!s.winOpen) {
            s.winOpen = true;
            s.winOpenedAt = now;
            s.triedX2 = s.triedClaim = false;
        }
        engine::Button* x2 = win->btnClaimX2.Get();
        engine::Button* plain = win->btnClaim.Get();
        // Stop the arrow on the best multiplier, as a player would; give up waiting after two swings.
        const bool arrowBest = win->arrowIndex == 5 || now - s.winOpenedAt > 4;
        if (!s.triedX2 && Usable(x2) && win->arrowMoving) {
            if (!arrowBest || now - s.winOpenedAt < kReaction) return;
            if (press(x2)) s.triedX2 = true;
            return;
        }
        if (Usable(plain) && !s.triedClaim) {
            if (press(plain)) s.triedClaim = true;
            return;
        }
        if (Usable(x2) && !win->arrowMoving && !s.triedClaim) {
            // The video of the multiplied claim was not watched and there is no plain claim.
            if (press(x2)) s.triedClaim = true;
            return;
        }
        if (now - s.winOpenedAt > kStuckSeconds) {
            // Nothing else pays: the home button does, and moves on.
            press(ButtonNamed(win->gameObject(), "BtnHome"));
            s.winOpenedAt = now;
        }
        return;
    }
    s.winOpen = false;

    if (PanelOpen(ui->losePanel)) {
        auto* lose = static_cast<LosePanel*>(ui->losePanel.Get());
        const int lost = s.losses[s.lastEnd];
        if (s.lastEnd.mode == PlayMode::Challenge && s.challengeOver) {
            engine.RequestQuit();
            return;
        }
        engine::Button* retry = ButtonNamed(lose->gameObject(), "BtnRetry");
        if (lost >= 2 && Usable(lose->btnSkip.Get())) {
            press(lose->btnSkip.Get());
            return;
        }
        if (!press(retry)) s.nextActionAt = now + kReaction;
        return;
    }

    if (PanelOpen(ui->baseItemPanel)) {
        GameObject* panel = ui->baseItemPanel->gameObject();
        if (!s.offerDecided && gc->data) {
            s.offerDecided = true;
            auto* ads = AdsController::HasInstance() ? AdsController::Instance() : nullptr;
            const bool affordable = ads && ads->IsRewardedReady();
            s.plan = PlanLevel(*gc->data, affordable);
            s.planKey = s.built;
        }
        const int offer = s.plan ? s.plan->offer : -1;
        if (offer >= 0 && !s.offerTried) {
            if (press(ButtonNamed(panel, offer == 0 ? "BtnItem1" : "BtnItem2"))) {
                s.offerTried = true;
                s.offerPressedAt = now;
            }
            return;
        }
        if (offer >= 0 && now - s.offerPressedAt < 8) return;  // the video plays
        if (offer >= 0 && gc->data) {
            // No weapon came of the video: play without one.
            s.plan = PlanWithBaseHp(*gc->data, gc->data->details.base);
            s.planKey = s.built;
        }
        press(ButtonNamed(panel, "BtnClose"));
        return;
    }

    // --- the boss duel: tap the boss at a player's pace until the countdown ends

    if (gc->FightingBoss()) {
        if (now < s.nextTapAt) return;
        if (auto p = AutoplayScreen::NeutralPoint(*input)) tap(*p);
        s.nextTapAt = now + kTapInterval;
        return;
    }

    Player* hero = gc->player.Get();
    const bool menuShown = ui->mainMenu && ui->mainMenu->activeInHierarchy();

    // --- the main menu

    if (!menuShown || gc->LevelRunning()) s.menuSince = -1;
    else if (s.menuSince < 0) s.menuSince = now;
    // The menu may show for a moment only (a new profile's first level starts by itself).
    if (menuShown && !gc->LevelRunning() && now - s.menuSince >= kReaction) {
        if (s.options.challenge) {
            const int index = *s.options.challenge;
            if (s.challengeOver) {
                engine.RequestQuit();
                return;
            }
            if (index < 0 || index >= static_cast<int>(utils->levelChallengeData.size())) {
                std::cerr << "autoplay: challenge " << index << " does not exist ("
                          << utils->levelChallengeData.size() << " configured)\n";
                engine.RequestQuit();
                return;
            }
            if (s.challengeStarted && now - s.challengeStartedAt < 10) return;
            // Through the challenge browser, as a player: open it, page to the challenge, play it
            // for a video. Where the browser cannot get there (no video to pay with, a challenge
            // beyond its pages, or no browser in this build) the level controller is asked
            // directly, as the browser does after its video.
            auto* browser = dynamic_cast<ChallengePanel*>(ui->challengePanel.Get());
            auto* ads = AdsController::HasInstance() ? AdsController::Instance() : nullptr;
            const bool browsable = browser && ads && ads->IsRewardedReady() && index < ChallengePanel::ChallengeCount() &&
                                   s.browserTries < 12 && !s.challengeStarted;
            if (browsable && browser->IsOpen()) {
                if (browser->starting()) return;
                ++s.browserTries;
                GameObject* root = browser->gameObject();
                if (browser->index < index) press(ButtonNamed(root, "BtnNext"));
                else if (browser->index > index) press(ButtonNamed(root, "BtnPrev"));
                else if (press(browser->btnPlay.Get())) {
                    s.challengeStarted = true;
                    s.challengeStartedAt = now;
                }
                s.nextActionAt = std::max(s.nextActionAt, now + kReaction);
                return;
            }
            if (browsable && press(ButtonNamed(ui->mainMenu.Get(), "BtnChallenge"))) {
                ++s.browserTries;
                return;
            }
            if (browser && browser->IsOpen()) browser->OnClose();
            s.challengeStarted = true;
            s.challengeStartedAt = now;
            gc->SetChallengeLevel(index);
            ui->OnShowMainMenu(false);
            gc->GenerateLevel(PlayMode::Challenge);
            s.nextActionAt = now + kReaction;
            return;
        }
        engine::Button* play = ButtonNamed(ui->mainMenu.Get(), "BtnPlay");
        if (!press(play)) s.nextActionAt = now + kReaction;
        return;
    }

    // --- a running level

    if (!gc->LevelRunning() || !gc->levelBuilt || !hero) {
        s.readySince = -1;
        return;
    }
    // A challenge run leaves the normal level it finds itself in for the menu.
    if (s.options.challenge && !s.challengeBuilt && gc->playMode == PlayMode::Normal && gc->level > 0) {
        if (Usable(ui->btnHome.Get())) press(ui->btnHome.Get());
        return;
    }

    // After a drag: did the game take the drop?
    if (s.wait == State::Wait::Drop) {
        const bool taken = s.dropsSeen > s.dropsBefore;
        if (!taken) {
            if (now - s.waitSince < kReaction) return;
            s.wait = State::Wait::None;  // released over nothing: drag again
            ++s.dropAttempts;
        } else {
            // Wait for the resolution to hand control back before judging it.
            if (!gc->CanDragPlayer() && now - s.waitSince < kStuckSeconds) return;
            if (now - s.waitSince < kSettle) return;
            s.wait = State::Wait::None;
            if (s.lastDropTower != s.dropWanted.tower || s.lastDropFloor != s.dropWanted.floor)
                std::cerr << "autoplay: " << ModeName(gc->playMode) << " level " << gc->level << ": the game took the drop ["
                          << s.lastDropTower << "," << s.lastDropFloor << "] for [" << s.dropWanted.tower << ","
                          << s.dropWanted.floor << "]\n";
            Floor* f = s.dropFloor.Get();
            const bool refused = f && f->gameObject()->activeInHierarchy() && f->objects.size() == s.dropFloorObjects &&
                                 s.dropFloorObjects > 0 && gc->CanDragPlayer() && hero->HP() > 0;
            if (refused) {
                ++s.dropAttempts;  // the weapon waits for its video: offer the same drop again
            } else {
                ++s.routeIndex;
                s.dropAttempts = 0;
            }
        }
    }

    if (!gc->CanDragPlayer() || hero->isDragging || engine.clocks().timeScale == 0 || s.cameraStill < 3 ||
        AwaitingReports(*gc)) {
        s.readySince = -1;
        if (s.blockedSince < 0) s.blockedSince = now;
        if (now - s.blockedSince > kStuckSeconds && !s.blockedReported) {
            // The game does not hand control back: say what it looks like, once per level.
            s.blockedReported = true;
            std::string anim;
            if (auto* fig = hero->skeleton.Get())
                if (auto* e = fig->state().GetCurrent(0)) anim = e->name();
            std::cerr << "autoplay: " << ModeName(gc->playMode) << " level " << gc->level << ": waiting "
                      << kStuckSeconds << " s for the game: canDragPlayer " << gc->CanDragPlayer() << ", hero \""
                      << anim << "\" hp " << hero->HP() << ", tower " << gc->currentTowerIndex << ", drop "
                      << s.routeIndex << " of " << (s.plan ? s.plan->route.size() : 0) << ", camera still "
                      << (s.cameraStill >= 3) << "\n";
        }
        return;
    }
    s.blockedSince = -1;
    if (s.readySince < 0) s.readySince = now;
    if (now - s.readySince < kSettle) return;

    const bool routeLeft = s.plan && s.routeIndex < s.plan->route.size();
    if (!routeLeft || s.dropAttempts >= 3) {
        if (s.stuckSince < 0) s.stuckSince = now;
        if (now - s.stuckSince > kStuckSeconds) {
            std::cerr << "autoplay: " << ModeName(gc->playMode) << " level " << gc->level
                      << (routeLeft ? ": a drop of the route is refused" : ": the route is done but the level goes on")
                      << "; going home (route " << (s.plan ? levels::LevelChecker::RouteText(s.plan->route) : std::string("none"))
                      << ")\n";
            // What the level looks like, for whoever reads the log.
            std::cerr << "autoplay:   tower " << gc->currentTowerIndex << " is the hero's; floors (occupants left):";
            // A few towers and floors are enough to see what is wrong.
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
            s.plan.reset();
            s.stuckSince = -1;
            if (Usable(ui->btnHome.Get())) press(ui->btnHome.Get());
            else ui->OnHome();
        }
        return;
    }
    s.stuckSince = -1;

    const levels::Drop d = s.plan->route[s.routeIndex];
    if (d.tower < 0 || d.tower >= static_cast<int>(gc->towers.size())) {
        std::cerr << "autoplay: level " << gc->level << ": the route names tower " << d.tower << ", which is not built\n";
        s.dropAttempts = 3;
        return;
    }
    Tower* tower = gc->towers[static_cast<size_t>(d.tower)].Get();
    if (!tower || d.floor < 1 || d.floor > tower->FloorCount()) {
        std::cerr << "autoplay: level " << gc->level << ": the route names floor " << d.floor << " of tower "
                  << d.tower << ", which has " << (tower ? tower->FloorCount() : 0) << "\n";
        s.dropAttempts = 3;
        return;
    }
    Floor* target = tower->floors[static_cast<size_t>(d.floor - 1)].Get();
    engine::Collider2D* heroCol = hero->col.Get();
    if (!target || !heroCol) {
        return;
    }

    engine::Handle<Player> heroH(hero);
    engine::Handle<Floor> floorH(target);
    engine::Input* in = input;
    auto heroPoint = [heroH, in]() -> std::optional<Vec2> {
        Player* p = heroH.Get();
        if (!p || !p->col) return std::nullopt;
        return AutoplayScreen::WorldPoint(*in, p->gameObject(), p->col->bounds());
    };
    auto floorPoint = [floorH, in]() -> std::optional<Vec2> {
        Floor* f = floorH.Get();
        if (!f || !f->col) return std::nullopt;
        return AutoplayScreen::WorldPoint(*in, f->gameObject(), f->col->bounds());
    };
    std::optional<Vec2> from = heroPoint();
    if (!from) {
        s.nextActionAt = now + kReaction;
        if (s.unreachableSince < 0) s.unreachableSince = now;
        if (now - s.unreachableSince > kStuckSeconds && !s.blockedReported) {
            s.blockedReported = true;
            auto r = AutoplayScreen::ScreenRectOfWorld(heroCol->bounds());
            std::cerr << "autoplay: " << ModeName(gc->playMode) << " level " << gc->level
                      << ": the hero cannot be reached on the screen";
            if (r) std::cerr << " (he covers x " << r->x << ".." << r->x + r->w << ", y " << r->y << ".." << r->y + r->h << ")";
            std::cerr << "\n";
        }
        return;
    }
    s.unreachableSince = -1;
    // Where the floor is now (the hero may cover part of it until he is picked up).
    std::optional<Vec2> aim;
    if (target->col) {
        if (auto r = AutoplayScreen::ScreenRectOfWorld(target->col->bounds())) aim = r->Center();
    }
    if (!aim) {
        return;
    }

    // Pick up, carry over about a sixth of a second, hold a moment over the floor, let go.
    s.gesture.clear();
    s.gestureStep = 0;
    const Vec2 start = *from;
    s.gesture.push_back({State::PointerStep::Kind::Down, [start] { return std::optional<Vec2>(start); }});
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const Vec2 end = *aim;
        s.gesture.push_back({State::PointerStep::Kind::Move, [start, end, t, floorPoint, i]() -> std::optional<Vec2> {
                                 if (i == steps)
                                     if (auto p = floorPoint()) return p;
                                 return Vec2{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
                             }});
    }
    for (int i = 0; i < 2; ++i)
        s.gesture.push_back({State::PointerStep::Kind::Move, floorPoint});
    s.gesture.push_back({State::PointerStep::Kind::Up, floorPoint});

    s.wait = State::Wait::Drop;
    s.dropsBefore = s.dropsSeen;
    s.waitSince = now + static_cast<double>(s.gesture.size()) / 60.0;
    s.dropFloor = floorH;
    s.dropWanted = d;
    s.dropFloorObjects = target->objects.size();
    s.readySince = -1;
}

std::unique_ptr<Autoplay> MakeAutoplay(const RunnerOptions& options) {
    return std::make_unique<AutoplayBot>(options);
}

void InstallAutoplay() { SetAutoplayFactory(MakeAutoplay); }

}  // namespace runner
