// The game's figures as shipped in assets/figures: every name the game plays or looks up is
// there, with the events its logic counts, and every pose stays drawable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureIcon.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/figure/FigureSystem.h"
#include "engine/scene/GameObject.h"
#include "figure_test_support.h"

using namespace engine;

namespace {

// The hero figures that must share one set of animations and heads. The tests expect weapon skins
// on the last two and none on hero_none.
const std::vector<std::string> kHeroKinds = {"hero_none", "hero_gun", "hero_axe"};

// Reports a missing figure without ending the test, because a gtest ASSERT cannot be used in a
// function that returns a value. The null is still returned, so a caller that needs to stop must
// assert on the result itself.
FigureData* Load(const std::string& name) {
    FigureData* d = FigureLibrary::Get(name);
    EXPECT_NE(d, nullptr) << name;
    return d;
}

// Picks enemies by their name prefix, so a new enemy_ document joins the enemy tests without a
// list to update. Searching with rfind from position 0 matches at the start of the name and
// nowhere else.
std::vector<std::string> EnemyNames() {
    std::vector<std::string> out;
    for (auto& n : FigureLibrary::AvailableNames())
        if (n.rfind("enemy_", 0) == 0) out.push_back(n);
    return out;
}

// The sprite convention: the unit square, (0,0) top left, onto a screen rectangle.
Affine SpriteBox(const Rect& r) { return {r.w, 0, 0, r.h, r.x, r.y}; }

// Gives -1 for a missing animation and 0 for one without such events, so a caller asking for at
// least one event fails in both cases while the number tells them apart.
int EventsNamed(const FigureData& d, const std::string& anim, const std::string& event) {
    const Animation* a = d.FindAnimation(anim);
    if (!a) return -1;
    int n = 0;
    for (auto& e : a->events) n += e.name == event;
    return n;
}

TEST(FigureContent, EveryShippedDocumentLoads) {
    auto names = FigureLibrary::AvailableNames();
    // Without a lower limit, an empty or wrong asset directory would let the loop below pass with
    // nothing checked.
    ASSERT_GE(names.size(), 20u);
    for (auto& n : names) {
        std::string err;
        // Loading the file directly, not through the library, gives the error text for the failure
        // message.
        auto d = FigureData::LoadFile(FigureLibrary::Directory() + "/" + n + ".json", &err);
        EXPECT_TRUE(d) << n << ": " << err;
    }
}

// The documents are written by tools/figures/make_figures.py; a hand edit or a generator change
// without a fresh run shows up here.
TEST(FigureContent, CommittedDocumentsAreWhatTheGeneratorWrites) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QM_ASSET_DIR).parent_path();
    const fs::path script = source / "tools" / "figures" / "make_figures.py";
    // A trivial script is run first to see whether python3 works at all. Its absence skips the
    // test, whereas a failure of the generator itself further down fails it.
    if (!fs::exists(script) || std::system("python3 -c 'pass' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the generator or python3 is not here";
    const char* base = std::getenv("QM_TEST_TMP");
    const fs::path out = fs::path(base ? base : fs::temp_directory_path().string()) / "figures-generated";
    // Files left by an earlier run would otherwise be compared and counted as if the generator had
    // just written them.
    fs::remove_all(out);
    fs::create_directories(out);
    // -B stops Python from writing bytecode caches into the source tree, and the quotes keep paths
    // with spaces in one piece.
    const std::string cmd = "python3 -B '" + script.string() + "' '" + out.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Reads in binary so that line endings count in the comparison. A file that cannot be opened
    // reads as an empty string.
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int compared = 0;
    for (auto& entry : fs::directory_iterator(out)) {
        const fs::path committed = fs::path(QM_ASSET_DIR) / "figures" / entry.path().filename();
        EXPECT_TRUE(fs::exists(committed)) << entry.path().filename() << " is generated but not committed";
        EXPECT_EQ(read(entry.path()), read(committed)) << entry.path().filename() << " differs from the generator's";
        ++compared;
    }
    // The loop goes from generated files to committed ones, so it cannot notice a committed
    // document that the generator no longer writes. Equal counts close that gap.
    EXPECT_EQ(static_cast<size_t>(compared), FigureLibrary::AvailableNames().size());
}

TEST(FigureContent, HeroKindsCarryEveryAnimationAndTheirBlows) {
    // animation -> (event, how many: exact when positive, at least -n when negative)
    const std::map<std::string, std::pair<std::string, int>> required = {
        {"idle", {"", 0}},         {"drag", {"", 0}},         {"drop", {"", 0}},        {"walk", {"", 0}},
        {"open_chest", {"on_atk", 1}}, {"dash_dance", {"", 0}}, {"dash", {"on_chest", 3}}, {"dash_female", {"on_slap", 3}},
        {"attack1", {"on_atk", 1}}, {"attack2", {"on_atk", 2}}, {"attack3", {"on_atk", 3}},
        {"atk_boss1", {"on_atk", 1}}, {"atk_boss2", {"on_atk", 1}},
        {"combo1", {"on_atk", -2}}, {"combo2", {"on_atk", -2}}, {"combo3", {"on_atk", -2}},
        {"hit", {"", 0}},          {"die", {"", 0}},          {"revive", {"", 0}},      {"tranform", {"on_rage", 1}},
        {"getsword", {"", 0}},     {"idlesword", {"", 0}},    {"win1", {"", 0}},        {"win2", {"", 0}},
        {"win3", {"", 0}},         {"lose", {"", 0}},         {"throne_sit", {"", 0}},
    };
    for (auto& kind : kHeroKinds) {
        FigureData* d = Load(kind);
        ASSERT_TRUE(d);
        for (auto& [anim, ev] : required) {
            const Animation* a = d->FindAnimation(anim);
            ASSERT_NE(a, nullptr) << kind << " lacks " << anim;
            EXPECT_GT(a->duration, 0.1f) << kind << " " << anim;
            // Animations listed without an event are checked for presence and length alone;
            // whatever events they hold are not counted.
            if (ev.first.empty()) continue;
            int n = EventsNamed(*d, anim, ev.first);
            // For example, attack2 asks for 2 and fails with 3 blows, while combo1 asks for -2 and
            // passes with 2, 3 or more.
            if (ev.second > 0) EXPECT_EQ(n, ev.second) << kind << " " << anim;
            else EXPECT_GE(n, -ev.second) << kind << " " << anim;
            // The strike logic counts blows as every event of the timeline.
            EXPECT_EQ(d->EventCount(anim), n) << kind << " " << anim << " has events of another name";
        }
        for (int i = 0; i < 8; ++i) EXPECT_NE(d->FindSkin(fmt::format("head/head_{}", i)), nullptr) << kind << " head " << i;
        // The count goes by the text "weapon" in skin names, and the loop below then asks for
        // weapon_0 up to that count less one. Six skins must therefore be weapon_0 to weapon_5: a
        // gap in the numbering, or another skin with "weapon" in its name, fails.
        int weapons = d->CountSkinsContaining("weapon");
        if (kind == "hero_none") {
            EXPECT_EQ(weapons, 0);
        } else {
            EXPECT_GE(weapons, 6) << kind;
            for (int i = 0; i < weapons; ++i)
                EXPECT_NE(d->FindSkin(fmt::format("weapon/weapon_{}", i)), nullptr) << kind << " weapon " << i;
        }
    }
}

TEST(FigureContent, EnemiesCanFightFallAndCarryTheBossBone) {
    auto enemies = EnemyNames();
    // Since the names come from whatever is shipped, this minimum keeps the test from passing on
    // an empty list.
    ASSERT_GE(enemies.size(), 6u);
    for (auto& name : enemies) {
        FigureData* d = Load(name);
        ASSERT_TRUE(d);
        for (const char* anim : {"idle", "atk", "hit", "die", "die_up", "die_idle", "die_down"})
            EXPECT_NE(d->FindAnimation(anim), nullptr) << name << " lacks " << anim;
        EXPECT_GE(EventsNamed(*d, "atk", "on_atk"), 1) << name;
        EXPECT_GE(d->FindBoneIndex("bb"), 0) << name;
    }
}

TEST(FigureContent, PropsHaveTheStatesTheGamePlays) {
    const std::map<std::string, std::vector<std::string>> props = {
        {"trap", {"idle"}},           {"trap_divide", {"idle"}},
        {"key", {"idle"}},            {"hostage", {"idle", "dance"}},
        {"treasure", {"idle", "open"}}, {"lock", {"idle", "break"}},
        {"floor", {"break"}},         {"roof", {"break"}},
        {"switch", {"OnIdle", "OffIdle", "SlideOn", "SlideOff"}},
        {"upgrade", {"upgrade"}},     {"hand", {"idle"}},
        {"hit_fx", {"hit"}},
    };
    // The table is a minimum: a prop may have further animations without failing here.
    for (auto& [name, anims] : props) {
        FigureData* d = Load(name);
        ASSERT_TRUE(d);
        for (auto& a : anims) EXPECT_NE(d->FindAnimation(a), nullptr) << name << " lacks " << a;
    }
}

// Draws one figure posed at time t of anim; returns what was drawn, in figure units (y up).
std::vector<figure_test::DrawnShape> DrawPose(Figure& f, const std::string& anim, float t, bool loop) {
    // The order matters: the setup pose and the cleared tracks remove what an earlier call left on
    // the shared figure, and only then is the new animation set. Otherwise a part this animation
    // does not move could stay where the last one put it.
    f.skeleton().SetToSetupPose();
    f.state().ClearTracks();
    f.state().SetAnimation(0, anim, loop);
    // Applies the animation at its start, which is the whole job when t is 0; a later time is then
    // reached in one further step.
    f.Advance(0);
    if (t > 0) f.Advance(t);
    figure_test::CaptureRenderer r;
    // The identity view leaves the captured points in figure units, which the distance limits and
    // the sheet's own scaling rely on.
    RenderContext ctx{r, Affine{}, 1};
    f.Draw(ctx);
    return r.shapes;
}

// With QM_FIGURE_SHEETS=dir set, the pose test also writes one SVG sheet per figure there
// (a row of poses per animation), for looking at the figures without a window.
class Sheet {
public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}
    // Appends one labelled pose to the SVG text in memory; nothing reaches the disk until Write.
    // Row and column count cells from 0, and scale is in pixels per figure unit.
    void Add(const std::string& label, const std::vector<figure_test::DrawnShape>& shapes, int row, int col,
             float scale = 60) {
        const float cell = 260;
        // The figure's origin sits in the middle of the cell, four fifths of the way down. For row
        // 0 and column 1 that is (390, 208), and at scale 60 the point (1, 2) lands at (450, 88):
        // y is subtracted because SVG counts it downwards.
        const float ox = col * cell + cell / 2, oy = row * cell + cell * 0.8f;
        body_ += fmt::format("<text x='{}' y='{}' font-size='14' font-family='sans-serif'>{}</text>\n", col * cell + 6,
                             row * cell + 16, label);
        for (auto& s : shapes) {
            // Shapes that are all but transparent are left out, so a faded part does not clutter
            // the sheet.
            if (s.color.a < 0.01f) continue;
            std::string pts;
            for (auto& p : s.points) pts += fmt::format("{:.2f},{:.2f} ", ox + p.x * scale, oy - p.y * scale);
            // Colour parts run from 0 to 1 and are cut to whole numbers, so 0.5 becomes 127.
            auto rgb = fmt::format("rgb({},{},{})", int(s.color.r * 255), int(s.color.g * 255), int(s.color.b * 255));
            if (s.stroke)
                body_ += fmt::format("<polyline points='{}' fill='none' stroke='{}' stroke-opacity='{:.2f}' "
                                     "stroke-width='2.5' stroke-linejoin='round' stroke-linecap='round'/>\n",
                                     pts, rgb, s.color.a);
            else
                body_ += fmt::format("<polygon points='{}' fill='{}' fill-opacity='{:.2f}'/>\n", pts, rgb, s.color.a);
        }
        // The sheet grows to the farthest cell used, so cells may be filled in any order and left
        // empty in between.
        rows_ = std::max(rows_, row + 1);
        cols_ = std::max(cols_, col + 1);
    }
    // Replaces an existing sheet of the same name. The folder must already exist, since ofstream
    // does not create one. The 260 here is the cell size used in Add, and the two have to change
    // together or the picture is cropped or padded.
    void Write(const std::string& dir) const {
        std::ofstream out(dir + "/" + name_ + ".svg");
        out << fmt::format("<svg xmlns='http://www.w3.org/2000/svg' width='{}' height='{}'>\n"
                           "<rect width='100%' height='100%' fill='#bfe6ff'/>\n",
                           cols_ * 260, rows_ * 260)
            << body_ << "</svg>\n";
    }

private:
    std::string name_, body_;
    int rows_ = 0, cols_ = 0;
};

class FigurePoses : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the engine and the figure start fresh every
    // time. The headless device means no window is needed.
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    Figure* figure = nullptr;
    void SetUp() override {
        InstallFigureSystem(engine);
        figure = GameObject::Create("pose")->AddComponent<Figure>();
        figure->mixDuration = 0;  // each pose on its own, not blended from the one before
    }
    // Puts other data on the one shared figure and initializes it again from that data. A custom
    // skin is set after this call, as it belongs to the figure data just shown.
    void Show(FigureData* d) {
        figure->SetData(d);
        figure->Initialize(true);
    }
};

// Every animation of every figure, sampled through its length, draws only finite points that
// stay near the figure (a bad key or a runaway bone shows up here as a shape far away).
TEST_F(FigurePoses, EveryPoseStaysFiniteAndNearTheFigure) {
    for (auto& name : FigureLibrary::AvailableNames()) {
        FigureData* d = Load(name);
        ASSERT_TRUE(d);
        Show(d);
        // Figures with head skins are dressed first, so the parts that come from skins are sampled
        // too. The weapon is optional because hero_none has none.
        if (d->FindSkin("head/head_3")) {
            Skin custom("custom-skin");
            custom.AddSkin(*d->FindSkin("head/head_3"));
            if (auto* w = d->FindSkin("weapon/weapon_1")) custom.AddSkin(*w);
            figure->SetSkin(custom);
        }
        Sheet sheet(name);
        int row = 0;
        for (auto& anim : d->animations()) {
            int col = 0;
            // The last sample stops just short of the end, so a two-second animation is sampled at
            // 1.998 s and is not yet finished.
            for (float frac : {0.0f, 0.33f, 0.66f, 0.999f}) {
                auto shapes = DrawPose(*figure, anim.name, anim.duration * frac, false);
                // Two animations share a sheet row, four poses each. The animation with row 3, at
                // its second sample (col 1), goes to sheet row 1, column 5.
                sheet.Add(fmt::format("{} {:.2f}", anim.name, anim.duration * frac), shapes, row / 2, (row % 2) * 4 + col++);
                for (auto& s : shapes)
                    for (auto& p : s.points) {
                        // Checked before the limits so that a NaN or an infinity is reported as
                        // such. ASSERT stops at the first bad point, where EXPECT could repeat the
                        // failure for thousands of them.
                        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name << " " << anim.name;
                        ASSERT_LT(std::fabs(p.x), 8.0f) << name << " " << anim.name << " at " << frac;
                        ASSERT_LT(std::fabs(p.y), 8.0f) << name << " " << anim.name << " at " << frac;
                    }
            }
            ++row;
        }
        if (const char* dir = std::getenv("QM_FIGURE_SHEETS")) sheet.Write(dir);
        if (name == "floor" || name == "roof") {
            // Break effects drawn over the floor's own look: nothing at rest, pieces on "break".
            EXPECT_TRUE(DrawPose(*figure, "idle", 0, true).empty()) << name;
            EXPECT_GE(DrawPose(*figure, "break", 0.1f, false).size(), 3u) << name;
        } else {
            // The first animation in the document must show something at its very start, so a
            // figure that draws nothing cannot pass on the point checks alone.
            EXPECT_FALSE(DrawPose(*figure, d->animations().front().name, 0, true).empty()) << name;
        }
    }
}

// A weapon pick-up shows a hero figure dressed only with a weapon, playing "idlesword": nothing
// but the weapon may be drawn, and each weapon skin looks different.
TEST_F(FigurePoses, WeaponPickUpShowsOnlyTheWeapon) {
    for (const char* kind : {"hero_gun", "hero_axe"}) {
        FigureData* d = Load(kind);
        ASSERT_TRUE(d);
        Show(d);
        int weaponSlot = d->FindSlotIndex("weapon");
        ASSERT_GE(weaponSlot, 0);
        // Equal looks collapse into one entry, so the set reaches the number of weapon skins only
        // if all of them differ.
        std::set<std::vector<float>> looks;
        for (int i = 0; i < d->CountSkinsContaining("weapon"); ++i) {
            Skin custom("custom-skin");
            custom.AddSkin(*d->FindSkin(fmt::format("weapon/weapon_{}", i)));
            figure->SetSkin(custom);
            auto shapes = DrawPose(*figure, "idlesword", 0.3f, true);
            // Read after DrawPose, because what the slot holds depends on both the skin and the
            // animation just applied.
            const Attachment* w = figure->skeleton().slots()[static_cast<size_t>(weaponSlot)].attachment;
            ASSERT_NE(w, nullptr) << kind << " " << i;
            size_t expected = 0;
            // A closed filled shape costs one draw call and an outline another. Two filled shapes
            // with outlines and one open line make 2 + 2 + 1 = 5 calls, and a larger number means
            // something besides the weapon was drawn.
            for (auto& sh : w->shapes) expected += (sh.filled && sh.closed ? 1u : 0u) + (sh.outlineWidth > 0 ? 1u : 0u);
            EXPECT_EQ(shapes.size(), expected) << kind << " weapon " << i << " draws more than the weapon";
            std::vector<float> look;
            // The look is taken from the attachment's own points and fill colours, not from the
            // drawn output, so the pose has no influence on it.
            for (auto& sh : w->shapes)
                for (auto& p : sh.points) look.insert(look.end(), {p.x, p.y, sh.fill.r, sh.fill.g, sh.fill.b});
            looks.insert(look);
        }
        EXPECT_EQ(looks.size(), static_cast<size_t>(d->CountSkinsContaining("weapon"))) << kind;
    }
}

// One sheet of the figures as the game shows them: dressed heroes, monsters resting and
// striking, props. Each entry must draw something; with QM_FIGURE_SHEETS set it is written
// out as showcase.svg.
TEST_F(FigurePoses, ShowcaseEntriesAllDraw) {
    // The fields after time may be left out: -1 means no head or no weapon. Thus {"hero_gun",
    // "idle", 0.3f, 1, 0} wears head_1 and weapon_0 at the normal size.
    struct Entry {
        std::string figure;
        const char* anim;
        float time;
        int head = -1, weapon = -1;
        float scale = 60;
    };
    std::vector<std::vector<Entry>> rows = {
        {{"hero_none", "idle", 0.3f, 0}, {"hero_gun", "idle", 0.3f, 1, 0}, {"hero_axe", "idle", 0.3f, 2, 1},
         {"hero_none", "idle", 0.3f, 4}, {"hero_gun", "idle", 0.3f, 5, 3}, {"hero_axe", "idle", 0.3f, 6, 4},
         {"hero_gun", "idle", 0.3f, 9, 5}, {"hero_axe", "idle", 0.3f, 7, 2}},
        {{"hero_axe", "attack1", 0.32f, 3, 0}, {"hero_gun", "attack1", 0.32f, 1, 2}, {"hero_none", "attack1", 0.32f, 0},
         {"hero_axe", "tranform", 0.7f, 5, 1}, {"hero_axe", "die", 1.1f, 8, 3}, {"hero_gun", "win1", 0.3f, 6, 4},
         {"hero_axe", "throne_sit", 0.2f, 6, 5}, {"hero_none", "dash_female", 0.4f, 1}},
        {}, {},
        {{"trap", "idle", 0}, {"trap_divide", "idle", 0.2f}, {"key", "idle", 0.3f}, {"hostage", "idle", 0},
         {"hostage", "dance", 0.2f}, {"treasure", "idle", 0}, {"treasure", "open", 0.6f}, {"lock", "idle", 0}},
        {{"lock", "break", 0.3f}, {"floor", "break", 0.4f, -1, -1, 30}, {"roof", "break", 0.3f, -1, -1, 30},
         {"switch", "OffIdle", 0}, {"switch", "OnIdle", 0}, {"upgrade", "upgrade", 0.5f}, {"hand", "idle", 0.4f},
         {"hit_fx", "hit", 0.1f}},
    };
    // Fills the two rows left empty in the table, resting above striking, so each enemy has both
    // poses in one column. The indices 2 and 3 depend on the table's order.
    for (auto& name : EnemyNames()) {
        rows[2].push_back({name, "idle", 0.3f});
        rows[3].push_back({name, "atk", 0.38f});
    }
    Sheet sheet("showcase");
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Entry& e = rows[r][c];
            FigureData* d = Load(e.figure);
            ASSERT_TRUE(d);
            Show(d);
            // An entry without head or weapon still gets this skin, empty. Those that name a part
            // must name one the figure has, because the skin found is dereferenced at once.
            Skin custom("custom-skin");
            if (e.head >= 0) custom.AddSkin(*d->FindSkin(fmt::format("head/head_{}", e.head)));
            if (e.weapon >= 0) custom.AddSkin(*d->FindSkin(fmt::format("weapon/weapon_{}", e.weapon)));
            figure->SetSkin(custom);
            auto shapes = DrawPose(*figure, e.anim, e.time, false);
            EXPECT_FALSE(shapes.empty()) << e.figure << " " << e.anim;
            sheet.Add(fmt::format("{} {}", e.figure, e.anim), shapes, static_cast<int>(r), static_cast<int>(c), e.scale);
        }
    // A row of shop icons drawn from the same parts, in a 2.4-unit box.
    const std::pair<const char*, const char*> icons[] = {
        {"hero_axe", "head/head_0"},     {"hero_axe", "head/head_3"},     {"hero_axe", "head/head_6"},
        {"hero_axe", "head/head_9"},     {"hero_axe", "weapon/weapon_0"}, {"hero_axe", "weapon/weapon_3"},
        {"hero_gun", "weapon/weapon_1"}, {"hero_gun", "weapon/weapon_4"}};
    int col = 0;
    for (auto& [fig, part] : icons) {
        figure_test::CaptureRenderer r;
        const bool weapon = std::string(part).rfind("weapon", 0) == 0;
        // The unit square is mapped to x from -1.2 to 1.2 and y from 2.6 down to 0.2. The negative
        // height turns the icon's downward y into the upward y that the sheet expects. Weapons are
        // also drawn turned, heads upright.
        EXPECT_TRUE(FigureIcon::Draw(r, Affine{2.4f, 0, 0, -2.4f, -1.2f, 2.6f}, *Load(fig), part, {1, 1, 1, 1},
                                     weapon ? 30.0f : 0.0f))
            << fig << " " << part;
        // Using the number of figure rows as the row index puts the icons directly below them.
        sheet.Add(fmt::format("icon {}", part), r.shapes, static_cast<int>(rows.size()), col++);
    }
    if (const char* dir = std::getenv("QM_FIGURE_SHEETS")) sheet.Write(dir);
}

// A hero dressed with a head alone (an unarmed hero on armed figure data, as the menus show
// him) holds no weapon.
TEST_F(FigurePoses, AHeadAloneHoldsNoWeapon) {
    for (auto& kind : kHeroKinds) {
        FigureData* d = Load(kind);
        ASSERT_TRUE(d);
        Show(d);
        Skin custom("custom-skin");
        custom.AddSkin(*d->FindSkin("head/head_2"));
        figure->SetSkin(custom);
        for (const char* anim : {"idle", "attack3", "throne_sit", "win2"}) {
            // Called for its effect on the skeleton; the drawn shapes are not needed, since the
            // slot itself is examined next.
            DrawPose(*figure, anim, 0.3f, true);
            EXPECT_EQ(figure->skeleton().FindSlot("weapon")->attachment, nullptr) << kind << " " << anim;
        }
    }
}

// Shop icons drawn from the figures: every head and weapon fits its box, a head comes with its
// face, a weapon alone; an unknown part draws nothing.
TEST(FigureIcons, PartsFitTheirBoxAndCarryTheirFace) {
    FigureData* axe = Load("hero_axe");
    ASSERT_TRUE(axe);
    const Rect screen{100, 200, 80, 80};
    // Maps the unit square to x from 100 to 180 and y from 200 to 280, offset from the origin so
    // that an icon ignoring the position would fall outside the limits.
    const Affine box = SpriteBox(screen);
    for (const std::string part : {"head/head_0", "head/head_9", "weapon/weapon_0", "weapon/weapon_5"}) {
        figure_test::CaptureRenderer r;
        // Heads are turned here as well as weapons, so the fit has to hold for a rotated part, not
        // just an upright one.
        ASSERT_TRUE(FigureIcon::Draw(r, box, *axe, part, {1, 1, 1, 1}, 30)) << part;
        // The limits start inverted so that the first point sets them all. If there were no points
        // their middle would be 0, and the centring check against 140 would fail.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& s : r.shapes)
            for (auto& p : s.points) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        EXPECT_GE(minX, screen.x - 0.01f) << part;
        EXPECT_LE(maxX, screen.x + screen.w + 0.01f) << part;
        EXPECT_GE(minY, screen.y - 0.01f) << part;
        EXPECT_LE(maxY, screen.y + screen.h + 0.01f) << part;
        // Centred and filling most of the box along its longer side.
        EXPECT_NEAR((minX + maxX) / 2, screen.x + screen.w / 2, 0.5f) << part;
        // The longer side must exceed 64 of the 80 pixels; the shorter one is free, as a long thin
        // weapon cannot fill both.
        EXPECT_GT(std::max(maxX - minX, maxY - minY), screen.w * 0.8f) << part;
    }
    // A head icon carries the face drawn on the head bone; a weapon icon only the weapon.
    size_t headShapes = 0, weaponShapes = 0;
    // Counts the calls the head attachment would need by itself. The head icon must take more,
    // because the face is added, while the weapon icon must take exactly its own number.
    for (auto& sh : axe->FindSkin("head/head_0")->GetAttachment(axe->FindSlotIndex("head"), "head")->shapes)
        headShapes += (sh.filled ? 1u : 0u) + (sh.outlineWidth > 0 ? 1u : 0u);
    for (auto& sh : axe->FindSkin("weapon/weapon_0")->GetAttachment(axe->FindSlotIndex("weapon"), "weapon")->shapes)
        weaponShapes += (sh.filled ? 1u : 0u) + (sh.outlineWidth > 0 ? 1u : 0u);
    figure_test::CaptureRenderer head, weapon;
    FigureIcon::Draw(head, box, *axe, "head/head_0");
    FigureIcon::Draw(weapon, box, *axe, "weapon/weapon_0");
    EXPECT_GT(head.shapes.size(), headShapes);
    EXPECT_EQ(weapon.shapes.size(), weaponShapes);

    figure_test::CaptureRenderer none;
    // Two ways for a part to be unknown: a number that no weapon has, and a usual weapon name on a
    // figure without weapons. Both must return false and leave the renderer untouched.
    EXPECT_FALSE(FigureIcon::Draw(none, box, *axe, "weapon/weapon_99"));
    EXPECT_FALSE(FigureIcon::Draw(none, box, *Load("hero_none"), "weapon/weapon_0"));
    EXPECT_TRUE(none.shapes.empty());
}

// Heads and monsters must look different from each other, not be copies under new names.
TEST_F(FigurePoses, HeadsAndMonstersAreDistinct) {
    // Reduces a drawing to each shape's colour, point count and first point. This is stricter than
    // comparing all points: two figures that differ only in later points count as copies.
    auto signature = [&](const std::vector<figure_test::DrawnShape>& shapes) {
        std::vector<float> sig;
        for (auto& s : shapes) {
            sig.insert(sig.end(), {s.color.r, s.color.g, s.color.b, static_cast<float>(s.points.size())});
            if (!s.points.empty()) sig.insert(sig.end(), {s.points[0].x, s.points[0].y});
        }
        return sig;
    };
    std::set<std::vector<float>> monsters;
    for (auto& name : EnemyNames()) {
        // All monsters are compared in the same animation at time 0, so a difference comes from
        // the figure and not from the moment chosen.
        Show(Load(name));
        monsters.insert(signature(DrawPose(*figure, "idle", 0, true)));
    }
    EXPECT_EQ(monsters.size(), EnemyNames().size());

    FigureData* hero = Load("hero_axe");
    Show(hero);
    std::set<std::vector<float>> heads;
    int n = 0;
    // Stops at the first number without a skin, which leaves n as the count of heads tried. Show
    // runs once before the loop, and only the skin changes from head to head.
    for (; hero->FindSkin(fmt::format("head/head_{}", n)); ++n) {
        Skin custom("custom-skin");
        custom.AddSkin(*hero->FindSkin(fmt::format("head/head_{}", n)));
        figure->SetSkin(custom);
        heads.insert(signature(DrawPose(*figure, "idle", 0, true)));
    }
    EXPECT_EQ(heads.size(), static_cast<size_t>(n));
}

}  // namespace

// Outlines keep the cosines and sines of their arcs' angles from one drawing to the next. Every
// shipped figure, in each of its animations at several times and sizes, drawn among all
// the others (so the kept angles are many and mixed), must give exactly the calls it gives with
// every angle computed afresh.
TEST(FigureContent, KeptTurnsDrawExactlyWhatFreshOnesDraw) {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    // One drawing to repeat. The figure is owned by its game object, which must outlive both
    // passes.
    struct Pose {
        Figure* figure;
        std::string animation;
        float time;
        Affine view;
    };
    std::vector<Pose> poses;
    for (const std::string& name : FigureLibrary::AvailableNames()) {
        FigureData* d = FigureLibrary::Get(name);
        // A figure that fails to load is passed over here, since the loading test already reports
        // it.
        if (!d) continue;
        // Each figure gets its own object, and all stay alive together. Every animation then
        // yields 3 times and 6 scales, or 18 poses.
        auto* f = GameObject::Create(name)->AddComponent<Figure>();
        f->SetData(d);
        f->Initialize(true);
        for (const Animation& a : d->animations())
            for (float share : {0.0f, 0.37f, 0.81f})
                for (float scale : {3.0f, 7.5f, 20.0f, 60.0f, 150.0f, 400.0f})
                    poses.push_back({f, a.name, a.duration * share, Affine{scale, 0, 0, -scale, 540, 960}});
    }
    ASSERT_GT(poses.size(), 100u);
    // Draws all the poses in list order with keeping switched on or off, and returns one list of
    // shapes per pose, so the same index means the same pose in both results.
    auto drawAll = [&](bool keep) {
        // The switch is static and so shared by all shapes. It is put back to true before
        // returning, or later drawing in this process would run with it off.
        Shape::keepTurns = keep;
        std::vector<std::vector<figure_test::DrawnShape>> drawn;
        figure_test::CaptureRenderer r;
        for (const Pose& p : poses) {
            p.figure->mixDuration = 0;
            p.figure->Initialize(true);  // each pose from the setup pose, whatever came before
            p.figure->state().SetAnimation(0, p.animation, false);
            p.figure->Advance(p.time);
            // One renderer serves all the poses, so it must be emptied or each result would
            // include those before it.
            r.shapes.clear();
            RenderContext ctx{r, p.view, 1};
            p.figure->Draw(ctx);
            drawn.push_back(r.shapes);
        }
        Shape::keepTurns = true;
        return drawn;
    };
    const auto fresh = drawAll(false);
    const auto kept = drawAll(true);
    ASSERT_EQ(kept.size(), fresh.size());
    size_t points = 0;
    for (size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE(poses[i].figure->gameObject()->name + " " + poses[i].animation);
        ASSERT_EQ(kept[i].size(), fresh[i].size());
        for (size_t j = 0; j < fresh[i].size(); ++j) {
            // The counts must match before the bytes are compared, or memcmp could read past the
            // end of the shorter list.
            ASSERT_EQ(kept[i][j].points.size(), fresh[i][j].points.size());
            // Comparing bytes allows no tolerance at all: even 0.0 against -0.0 would fail,
            // although == calls them equal.
            EXPECT_EQ(std::memcmp(kept[i][j].points.data(), fresh[i][j].points.data(),
                                  fresh[i][j].points.size() * sizeof(Vec2)),
                      0);
            points += fresh[i][j].points.size();
        }
    }
    // Guards against success with little or nothing drawn, as two empty results would also be
    // equal.
    EXPECT_GT(points, 10000u);
}
