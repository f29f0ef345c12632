#include "app/web/PageProbe.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "app/runner/AutoplayPlanner.h"
#include "app/runner/AutoplayScreen.h"
#include "engine/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/profile/DataController.h"
#include "game/scenes/SplashController.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"
#include "game/services/ServicesController.h"

namespace webapp {
namespace {
using nlohmann::json;

json Point(const std::optional<engine::Vec2>& p) { return p ? json::array({p->x, p->y}) : json(nullptr); }

json RectJson(const std::optional<engine::Rect>& r) {
    return r ? json::array({r->x, r->y, r->w, r->h}) : json(nullptr);
}

// Where a press reaches the named button under root, when it can be pressed.
json ButtonPoint(engine::Input& input, engine::GameObject* root, const std::string& name) {
    engine::GameObject* g = root ? root->FindInHierarchy(name) : nullptr;
    auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
    if (!b || !g->activeInHierarchy() || !b->IsInteractable()) return nullptr;
    return Point(runner::AutoplayScreen::UiPoint(input, g));
}

bool Open(const engine::Handle<Panel>& p) { return p.Get() && p.Get()->IsOpen(); }

// The route is planned once per level built, and followed by the drops made since.
struct RouteMemo {
    std::vector<levels::Drop> route;
    int builds = 0;  // levels built so far (the trace's count)
    int planned = -1;  // the build the route was planned for
    int drops = 0;     // drops of the current build
};
RouteMemo& Memo() {
    static RouteMemo memo;
    return memo;
}

// The menu shows and its PLAY button can be pressed.
bool MenuPlayable(engine::Input& input, UIController& ui, GameplayController& gc) {
    const bool menu = ui.mainMenu && ui.mainMenu->activeInHierarchy() && !gc.LevelRunning();
    return menu && !ButtonPoint(input, ui.mainMenu.Get(), "BtnPlay").is_null();
}

// When each stage of the start was first seen (ms on the page's clock; -1: not yet). The
// splash waits on its own for the first interstitial to load (adWait), while its bar fills
// (bar), and while an interstitial it shows is up (from barTo to released); the gameplay scene
// is built only after the release, so no other work hides inside these waits.
struct StartupClock {
    double splash = -1;  // the splash is up
    double keys = -1;    // the configuration is ready (the splash waited for it: not its own wait)
    double adWaitFrom = -1, adWaitTo = -1;
    double barFrom = -1, barTo = -1;
    double released = -1;         // the gameplay scene may take over
    double menu = -1;             // the menu can be played (a returning player)
    double level = -1;            // a level can be played (a new player's introduction)
    double lastSplashFrame = -1;  // the end of the last frame that found the splash
    bool done = false;
};
StartupClock& Clock() {
    static StartupClock clock;
    return clock;
}

json FloorPoint(engine::Input& input, GameplayController& gc, const levels::Drop& d) {
    if (d.tower < 0 || d.tower >= static_cast<int>(gc.towers.size())) return nullptr;
    Tower* t = gc.towers[static_cast<size_t>(d.tower)].Get();
    if (!t || d.floor < 1 || d.floor > t->FloorCount()) return nullptr;
    Floor* f = t->floors[static_cast<size_t>(d.floor - 1)].Get();
    if (!f || !f->col) return nullptr;
    return Point(runner::AutoplayScreen::WorldPoint(input, f->gameObject(), f->col->bounds()));
}
}  // namespace

void PageProbe::Listen() {
    engine::Trace::AddSink([](std::string_view type, const json&) {
        RouteMemo& m = Memo();
        if (type == "level_built") {
            ++m.builds;
            m.drops = 0;
        } else if (type == "drop") {
            ++m.drops;
        }
    });
}

void PageProbe::Observe(engine::Engine& engine, double nowMs) {
    StartupClock& c = Clock();
    if (c.done) return;
    auto mark = [nowMs](double& at) {
        if (at < 0) at = nowMs;
    };
    if (SplashController* splash = engine.scenes().FindObjectOfType<SplashController>()) {
        mark(c.splash);
        c.lastSplashFrame = nowMs;
        if (ServicesController::HasInstance() && ServicesController::Instance()->keysGenerated) {
            mark(c.keys);
            mark(c.adWaitFrom);
        }
        if (splash->loadTask) {
            mark(c.adWaitFrom);  // no wait when the interstitial was there at once
            mark(c.adWaitTo);
            mark(c.barFrom);
            if (splash->percent() >= 1) mark(c.barTo);
            if (splash->activationReleased()) {
                mark(c.barTo);
                mark(c.released);
            }
        }
        return;
    }
    if (c.splash < 0) return;
    // Released and gone within one frame (an interstitial closed, the gameplay scene built): the
    // wait ended as that frame began, and the building is not part of it.
    if (c.barFrom >= 0) {
        if (c.barTo < 0) c.barTo = c.lastSplashFrame;
        if (c.released < 0) c.released = c.lastSplashFrame;
    }
    engine::Input* input = engine.GetSystem<engine::Input>();
    if (!input || !UIController::HasInstance() || !GameplayController::HasInstance()) return;
    GameplayController* gc = GameplayController::Instance();
    if (MenuPlayable(*input, *UIController::Instance(), *gc)) mark(c.menu);
    if (gc->levelBuilt && gc->CanDragPlayer()) mark(c.level);
    c.done = c.menu >= 0 || c.level >= 0;
}

std::string PageProbe::Read(engine::Engine& engine) {
    json out;
    out["screen"] = {engine::Screen::width(), engine::Screen::height()};
    const engine::Rect safe = engine::Screen::safeArea();
    out["safe"] = {safe.x, safe.y, safe.w, safe.h};
    const StartupClock& c = Clock();
    out["startup"] = {{"splash", c.splash},     {"keys", c.keys},       {"adWaitFrom", c.adWaitFrom},
                      {"adWaitTo", c.adWaitTo}, {"barFrom", c.barFrom}, {"barTo", c.barTo},
                      {"released", c.released}, {"menu", c.menu},       {"level", c.level}};
    engine::Input* input = engine.GetSystem<engine::Input>();
    if (!input || !UIController::HasInstance() || !GameplayController::HasInstance() || !DataController::HasInstance()) {
        out["ready"] = false;
        return out.dump();
    }
    out["ready"] = true;
    UIController* ui = UIController::Instance();
    GameplayController* gc = GameplayController::Instance();
    DataController* dc = DataController::Instance();
    out["level"] = dc->Level();
    out["gold"] = dc->Gold();
    const bool menu = ui->mainMenu && ui->mainMenu->activeInHierarchy() && !gc->LevelRunning();
    out["menu"] = menu;
    out["levelRunning"] = gc->LevelRunning();
    out["levelBuilt"] = gc->levelBuilt;
    out["playing"] = gc->level;
    out["canDrag"] = gc->CanDragPlayer();
    out["panels"] = {{"shop", Open(ui->shopPanel)},       {"wheel", Open(ui->luckyWheelPanel)},
                     {"win", Open(ui->winPanel)},         {"lose", Open(ui->losePanel)},
                     {"offer", Open(ui->baseItemPanel)},  {"skin", Open(ui->newSkinPanel)},
                     {"settings", Open(ui->settingPanel)}};
    out["music"] = dc->data.music;
    out["sound"] = dc->data.sound;
    // A settings switch: the "Switch" button of its row.
    auto settingsSwitch = [&](const char* row) {
        if (!Open(ui->settingPanel)) return json(nullptr);
        engine::GameObject* g = ui->settingPanel->gameObject()->FindInHierarchy(row);
        return ButtonPoint(*input, g, "Switch");
    };
    out["buttons"] = {
        {"play", menu ? ButtonPoint(*input, ui->mainMenu.Get(), "BtnPlay") : json(nullptr)},
        {"shop", menu ? ButtonPoint(*input, ui->mainMenu.Get(), "BtnShop") : json(nullptr)},
        {"wheel", menu ? ButtonPoint(*input, ui->mainMenu.Get(), "BtnLuckyWheel") : json(nullptr)},
        {"settings", menu ? ButtonPoint(*input, ui->mainMenu.Get(), "BtnSetting") : json(nullptr)},
        {"settingsClose", Open(ui->settingPanel)
                              ? ButtonPoint(*input, ui->settingPanel->gameObject(), "Close")
                              : json(nullptr)},
        {"musicSwitch", settingsSwitch("Music")},
        {"soundSwitch", settingsSwitch("Sound")},
        {"vibrationsSwitch", settingsSwitch("Vibrations")},
        {"shopClose",
         Open(ui->shopPanel) ? ButtonPoint(*input, ui->shopPanel->gameObject(), "BtnClose") : json(nullptr)},
        {"wheelClose", Open(ui->luckyWheelPanel)
                           ? ButtonPoint(*input, ui->luckyWheelPanel->gameObject(), "BtnClose")
                           : json(nullptr)},
        {"winClaim",
         Open(ui->winPanel) ? ButtonPoint(*input, ui->winPanel->gameObject(), "BtnClaim") : json(nullptr)},
        {"winHome",
         Open(ui->winPanel) ? ButtonPoint(*input, ui->winPanel->gameObject(), "BtnHome") : json(nullptr)},
        {"home", ui->btnHome && ui->btnHome->gameObject()->activeInHierarchy()
                     ? Point(runner::AutoplayScreen::UiPoint(*input, ui->btnHome->gameObject()))
                     : json(nullptr)},
    };
    json hud = json::array();
    for (engine::GameObject* g : {ui->topBarGameplay.Get(), ui->btnHome ? ui->btnHome->gameObject() : nullptr,
                                  ui->btnRestart ? ui->btnRestart->gameObject() : nullptr})
        if (g && g->activeInHierarchy()) hud.push_back(RectJson(runner::AutoplayScreen::ScreenRectOfUi(g)));
    out["hud"] = hud;

    Player* hero = gc->player.Get();
    out["hp"] = hero ? json(hero->HP()) : json(nullptr);
    out["hero"] = hero && hero->col ? Point(runner::AutoplayScreen::WorldPoint(*input, hero->gameObject(), hero->col->bounds()))
                                    : json(nullptr);
    RouteMemo& memo = Memo();
    if (gc->levelBuilt && gc->data && memo.planned != memo.builds) {
        memo.planned = memo.builds;
        memo.route = runner::PlanLevel(*gc->data, false).route;
    }
    json route = json::array();
    json next = nullptr;
    if (gc->levelBuilt && memo.planned == memo.builds) {
        for (const levels::Drop& d : memo.route) route.push_back({{"tower", d.tower}, {"floor", d.floor}});
        if (memo.drops < static_cast<int>(memo.route.size())) {
            const levels::Drop& d = memo.route[static_cast<size_t>(memo.drops)];
            next = {{"tower", d.tower}, {"floor", d.floor}, {"at", FloorPoint(*input, *gc, d)}};
        }
    }
    out["drops"] = memo.drops;
    out["next"] = next;
    out["route"] = route;
    return out.dump();
}

}  // namespace webapp
