// The backdrop behind the battle, checked on the levels as the headless game builds and plays
// them: it fills whatever the camera shows (the fly-over's pan, a banner lowering the view, the
// boss duel's zoom and flight), and the towers stand on its ground.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "game/battle/layout_fixture.h"
#include "game_fixture.h"
#include "engine/camera/Camera.h"
#include "engine/figure/Figure.h"
#include "engine/render/Screen.h"
#include "game/battle/templates/BattleShape.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleBackdrop.h"
#include "game/battle/Floor.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Tower.h"
#include "game/services/AdsController.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;
using Layer = BattleBackdrop::Layer;

BattleBackdrop* BackdropOf(GameplayController* gc) {
    GameObject* bg = gc ? gc->background.Get() : nullptr;
    return bg ? bg->GetComponent<BattleBackdrop>() : nullptr;
}

Rect CameraView() { return engine::Camera::main()->VisibleWorldRect(engine::Screen::size()); }

bool Covered(const std::vector<BattleBackdrop::Placed>& pieces, Layer layer, Vec2 p) {
    for (const auto& pl : pieces)
        if (pl.layer == layer && pl.piece.world.Contains(p)) return true;
    return false;
}

// What is wrong with the backdrop laid out for the camera's view now; empty when nothing: the
// sky behind all of it, the ground under the turf's edge from side to side and nothing of the
// ground above it, the hills and mountains unbroken along their foot, and no piece too big for
// the renderer to keep its picture.
std::string ViewFault(const BattleBackdrop& bd) {
    const Rect view = CameraView();
    const auto pieces = bd.Layout(view);
    const float s = bd.SurfaceY();
    std::ostringstream out;
    bool sky = false;
    for (const auto& pl : pieces) {
        const Rect& r = pl.piece.world;
        if (pl.layer == Layer::Sky)
            sky = sky || (r.x <= view.x && r.y <= view.y && r.x + r.w >= view.x + view.w && r.y + r.h >= view.y + view.h);
        if (!pl.piece.sprite) continue;
        const float ppu = engine::Camera::main()->PixelsPerUnit(engine::Screen::size());
        const float wpx = r.w * ppu, hpx = r.h * ppu;
        if (wpx > 4096 || hpx > 4096 || wpx * hpx > 4.0f * 1024 * 1024)
            out << pl.piece.sprite << " is " << wpx << " x " << hpx << " px; ";
    }
    if (!sky) out << "the sky leaves part of the view open; ";
    const int nx = 41;
    for (int i = 0; i < nx; ++i) {
        const float x = view.x + view.w * static_cast<float>(i) / (nx - 1);
        for (float y = std::max(view.y, s - 40); y < s - 0.02f; y += 0.37f)
            if (!Covered(pieces, Layer::Ground, {x, y})) {
                out << "no ground at (" << x << "," << y << ") under the turf's edge " << s << "; ";
                break;
            }
        if (view.y < s - 0.02f && !Covered(pieces, Layer::Ground, {x, s - 0.02f}))
            out << "the ground's top stands below the turf's edge at x " << x << "; ";
        if (view.y + view.h > s + 0.02f && Covered(pieces, Layer::Ground, {x, s + 0.02f}))
            out << "the ground rises above the turf's edge at x " << x << "; ";
        for (Layer l : {Layer::Hills, Layer::Mountains})
            for (float y : {s, s + 0.3f})
                if (y > view.y && y < view.y + view.h && !Covered(pieces, l, {x, y}))
                    out << (l == Layer::Hills ? "hills" : "mountains") << " break off at (" << x << "," << y << "); ";
    }
    return out.str();
}

// The lowest point of a tower's stone foot, in the world.
float FootBottom(Tower* t) {
    GameObject* foot = layout_test::ChildNamed(t->gameObject(), "Foot");
    if (!foot) return NAN;
    auto* shape = foot->GetComponent<BattleShape>();
    if (!shape) return NAN;
    const engine::Affine m = foot->WorldMatrix();
    float low = INFINITY;
    const Vec2 h = shape->size * 0.5f;
    for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        low = std::min(low, m.Apply(shape->offset + c).y);
    return low;
}

// Where a tower's foot stands against the turf; empty when it stands in it: not above the
// edge, and sunk no deeper than a third of the foot.
std::string FootFault(Tower* t, float surface) {
    const float low = FootBottom(t);
    std::ostringstream out;
    if (std::isnan(low)) out << "no foot found";
    else if (low > surface + 0.02f) out << "floats " << low - surface << " above the ground";
    else if (low < surface - 0.3f) out << "sinks " << surface - low << " into the ground";
    return out.str();
}

// Every default level and challenge and the introductory level, on a phone with and without a
// banner, on a taller phone and on a tablet: from the first frame the level stands, through the
// fly-over to its last tower (or the boss) and back, until the hero may be dragged.
struct BackdropInLevels : layout_test::LayoutFixture {};

TEST_F(BackdropInLevels, FillsTheViewAndCarriesTheTowersInEveryLevel) {
    BattleBackdrop* bd = BackdropOf(gc);
    ASSERT_NE(bd, nullptr);
    AdsController* ads = AdsController::Instance();
    struct Screen {
        Vec2 size;
        bool banner;
    };
    int framesChecked = 0;
    for (const Screen& sc : {Screen{{1080, 1920}, false}, Screen{{1080, 1920}, true}, Screen{{1080, 2400}, false},
                             Screen{{1536, 2048}, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(sc.size.x)) + " x " + std::to_string(static_cast<int>(sc.size.y)) +
                     (sc.banner ? ", banner shown" : ""));
        engine::Screen::SetSize(sc.size);
        renderer->SetScreenSize(sc.size);
        ads->isBannerShown = sc.banner;
        Step(2);
        std::vector<Case> cases = AllLevels();
        cases.insert(cases.begin(), Case{PlayMode::Normal, 0});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name());
            if (c.mode == PlayMode::Normal) dc->data.level = c.level;
            else gc->SetChallengeLevel(c.level);
            // The introductory level opens with the view zoomed in on the hero.
            gc->showIntro = c.mode == PlayMode::Normal && c.level == 0;
            ui->OnShowMainMenu(false);
            gc->GenerateLevel(c.mode);
            bool ready = false;
            float panned = 0;
            for (int f = 0; f < 60 * 30 && !ready; ++f) {
                Step();
                if (Panel* p = ui->baseItemPanel.Get(); p && p->gameObject()->activeSelf()) p->OnClose();
                ready = gc->CanDragPlayer() && gc->LevelRunning();
                if (!gc->levelBuilt || f % 3) continue;
                ASSERT_TRUE(bd->gameObject()->activeInHierarchy()) << "the backdrop is hidden while the level runs";
                const std::string fault = ViewFault(*bd);
                ASSERT_TRUE(fault.empty()) << "frame " << f << ": " << fault;
                for (Tower* t : Towers()) {
                    const std::string foot = FootFault(t, bd->SurfaceY());
                    ASSERT_TRUE(foot.empty()) << "tower " << gc->IndexOfTower(t) << " " << foot;
                }
                panned = std::max(panned, CameraView().x + CameraView().w / 2);
                ++framesChecked;
            }
            ASSERT_TRUE(ready) << "the level never opened for dragging";
            // What was drawn: the sky's gradient over the camera's whole viewport, whatever lies
            // before it.
            const Rect vp = engine::Camera::main()->PixelRect(sc.size);
            float skyRows = 0;
            for (const auto& prim : renderer->primitives())
                if (prim.kind == headless::RecordingRenderer::Kind::Gradient && prim.bounds.x <= vp.x + 0.5f &&
                    prim.bounds.x + prim.bounds.w >= vp.x + vp.w - 0.5f)
                    skyRows += prim.bounds.h;
            EXPECT_GE(skyRows, vp.h - 0.5f) << "the sky does not fill the view";
            // The fly-over went out to the last tower.
            Tower* last = Towers().back();
            EXPECT_GE(panned, last->gameObject()->position().x - 1) << "the pan was not followed to its end";
        }
    }
    ads->isBannerShown = false;
    EXPECT_GT(framesChecked, 0);
    // Back on the menu the backdrop goes with the level.
    gc->Clear(true);
    EXPECT_FALSE(bd->gameObject()->activeSelf());
}

// Views no level shows on purpose still get a backdrop: deep under the ground or far along
// the level every point is covered, and a view without a size gets nothing, at no cost.
TEST_F(BackdropInLevels, LaysOutOddViewsWithoutGapsOrStalls) {
    BattleBackdrop* bd = BackdropOf(gc);
    ASSERT_NE(bd, nullptr);
    const float s = bd->SurfaceY();
    struct Odd {
        const char* what;
        Rect view;
        Layer fill;  // the layer that must cover every point of it
    };
    for (const Odd& o : {Odd{"deep under the ground", {-3, s - 520, 14, 25}, Layer::Ground},
                         Odd{"far along, under the turf", {90000, s - 30, 30, 29.5f}, Layer::Ground},
                         Odd{"far back, high in the sky", {-5000, s + 500, 14, 25}, Layer::Sky}}) {
        SCOPED_TRACE(o.what);
        const auto pieces = bd->Layout(o.view);
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                const Vec2 p{o.view.x + o.view.w * static_cast<float>(i) / 20, o.view.y + o.view.h * static_cast<float>(j) / 20};
                ASSERT_TRUE(Covered(pieces, o.fill, p)) << "open at (" << p.x << "," << p.y << ")";
            }
    }
    for (const Rect& r : {Rect{0, 0, 0, 0}, Rect{0, 0, NAN, 10}, Rect{0, 0, INFINITY, 10}})
        EXPECT_TRUE(bd->Layout(r).empty());
    EXPECT_LT(bd->Layout({-1e6f, s - 1e6f, 2e6f, 2e6f}).size(), 2000u) << "a huge view is laid out piece by piece";
}

// The duel at the top punch: 25 wreck towers far along the level, the view zoomed out to 30
// units and riding the flying boss past them all.
struct BackdropInDuel : presentation_test::GameFixture {};

TEST_F(BackdropInDuel, FillsTheZoomedViewAlongTheBossFlight) {
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "banner shown" : "no banner");
        Boot(R"([{"level":1,"target":2,"details":{"base":10,"baseitem":"","lock":"",)"
             R"("hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_5"],["3_12"]]}}])",
             1, 9);
        AdsController::Instance()->isBannerShown = banner;
        BattleBackdrop* bd = BackdropOf(gc);
        ASSERT_NE(bd, nullptr);
        StartLevel();
        Drop(1, 0);
        ASSERT_TRUE(RunUntil([&] { return gc->FightingBoss(); }, 20)) << "the duel never got ready";
        for (int i = 0; i < 25; ++i) Tap();
        ASSERT_TRUE(RunUntil([&] { return !gc->FightingBoss(); }, 4));
        ASSERT_EQ(gc->wreckTowers.size(), 25u);
        for (auto& w : gc->wreckTowers) {
            const std::string foot = FootFault(w.Get(), bd->SurfaceY());
            ASSERT_TRUE(foot.empty()) << "wreck tower " << foot;
        }
        const float lastWreck = gc->wreckTowers.back()->gameObject()->position().x;
        float widest = 0, farthest = 0;
        for (int f = 0; f < 60 * 30 && win->opened == 0; ++f) {
            Step();
            if (!bd->gameObject()->activeInHierarchy()) break;
            const std::string fault = ViewFault(*bd);
            ASSERT_TRUE(fault.empty()) << "frame " << f << ": " << fault;
            widest = std::max(widest, CameraView().w);
            farthest = std::max(farthest, CameraView().x + CameraView().w);
        }
        EXPECT_GE(widest, 29.0f) << "the view did not zoom out for the flight";
        EXPECT_GT(farthest, lastWreck) << "the flight did not reach the last wreck";
    }
}

}  // namespace

namespace {
// Each block of ten levels has a look of its own: the sky takes the block's palette, and the
// monsters come from the block's company of figures, which moves on along the enemy list.
struct BackdropByBlock : layout_test::LayoutFixture {};

TEST_F(BackdropByBlock, EachBlockOfTenShowsItsOwnSkyAndMonsters) {
    BattleBackdrop* bd = BackdropOf(gc);
    ASSERT_NE(bd, nullptr);
    const int figures = static_cast<int>(utils->enemySkeletonDataAssets.size());
    ASSERT_GT(figures, BattleAssets::kBlockCompany) << "too few enemy figures for a company per block";
    for (int level : {4, 14, 24, 64, 144}) {
        SCOPED_TRACE("level " + std::to_string(level));
        dc->data.level = level;
        ui->OnShowMainMenu(false);
        gc->GenerateLevel(PlayMode::Normal);
        for (int f = 0; f < 60 * 30 && !(gc->CanDragPlayer() && gc->LevelRunning()); ++f) {
            Step();
            if (Panel* p = ui->baseItemPanel.Get(); p && p->gameObject()->activeSelf()) p->OnClose();
        }
        Step();
        const int block = level / 10;
        EXPECT_EQ(gc->LevelBlock(), block);
        const engine::Color want = BattleBackdrop::PaletteFor(block).skyTop;
        bool skySeen = false;
        for (const auto& prim : renderer->primitives())
            if (prim.kind == headless::RecordingRenderer::Kind::Gradient && std::fabs(prim.color.r - want.r) < 1e-3f &&
                std::fabs(prim.color.g - want.g) < 1e-3f && std::fabs(prim.color.b - want.b) < 1e-3f)
                skySeen = true;
        EXPECT_TRUE(skySeen) << "no sky in the palette of block " << block;
        // Which enemy figures the block may show: its window of the list.
        std::set<const engine::FigureData*> allowed;
        for (int k = 0; k < BattleAssets::kBlockCompany; ++k)
            allowed.insert(utils->enemySkeletonDataAssets[static_cast<size_t>((block * BattleAssets::kBlockStep + k) % figures)]);
        int monsters = 0;
        for (Tower* t : Towers())
            for (const auto& fl : t->floors)
                if (Floor* floor = fl.Get())
                    for (const auto& o : floor->objects)
                        if (ObjectGame* obj = o.Get(); obj && obj->ske.Get() &&
                                                       (obj->data.type == LevelObjectType::NormalMonster ||
                                                        obj->data.type == LevelObjectType::MiniBoss)) {
                            ++monsters;
                            EXPECT_TRUE(allowed.count(obj->ske.Get()->data())) << "a monster from another block";
                        }
        EXPECT_GT(monsters, 0);
    }
    EXPECT_NE(BattleBackdrop::PaletteFor(0).skyTop.r, BattleBackdrop::PaletteFor(1).skyTop.r);
    gc->Clear(true);
}
}  // namespace
