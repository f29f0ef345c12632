/*
 * Lays out a named set of figures as a page of cells and shows it as a scene. LayoutFor is the
 * table behind everything: Known, Aspect and Build each derive their answer from it, so the
 * window's shape and the page's world size agree. Build checks the figures, then registers a scene
 * callback that walks the sections from top to bottom, placing backdrop cells and figures and
 * collecting the labels in the same pass. DrawOverlay later projects those labels to the screen
 * through the main camera.
 */
#include "app/shots/FigureSheet.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/shots/SheetBackdrop.h"
#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/scene/GameObject.h"

namespace shots {

namespace {

// In world units: a cell's width and height, then the strips kept for the page title and for each
// section's heading.
constexpr float kCellW = 3.0f, kCellH = 3.4f, kTitleH = 1.3f, kSectionH = 0.7f;

// Filled by position in LayoutFor, so the order of the fields matters: a new one belongs at the
// end, with a default.
struct Entry {
    std::string figure;     // figure data name
    std::string label;
    std::string animation;  // looped
    std::string head;       // hero skins; empty: the data's default skin
    std::string weapon;
    float scale = 1;
    float lift = 0;  // raised above the cell's ground line (figures whose origin is their centre)
};

struct Section {
    std::string title;
    std::vector<Entry> entries;
};

// The column count holds for all sections of the page and must not be zero, since the row and
// column arithmetic divides by it.
struct Layout {
    std::string title;
    int columns = 4;
    std::vector<Section> sections;
};

// A set it does not know yields a layout without sections, which is how Known, Aspect and Build
// recognise it. A new set needs only a branch here.
Layout LayoutFor(const std::string& set) {
    Layout l;
    if (set == "enemies") {
        l.title = "Quillmarch: the enemies";
        l.columns = 5;
        Section monsters{"Monsters (any of them can be the giant boss)", {}};
        // Each name serves twice: "slime" is the label, and "enemy_slime" the figure data to load.
        for (const char* n : {"slime", "goblin", "skeleton", "orc", "ghost", "golem", "demon", "mushroom", "bat",
                              "wolf", "knight", "pumpkin", "yeti", "crab", "cyclops"})
            monsters.entries.push_back({std::string("enemy_") + n, n, "idle", "", "", 1});
        Section others{"Traps, key, girl, treasure and lock", {}};
        others.entries = {{"trap", "trap (minus)", "idle", "", "", 1},
                          {"trap_divide", "trap (divide)", "idle", "", "", 1},
                          {"key", "key", "idle", "", "", 1},
                          {"hostage", "girl", "dance", "", "", 1},
                          {"treasure", "treasure", "idle", "", "", 1},
                          {"lock", "lock", "idle", "", "", 1, 0.8f}};
        l.sections = {monsters, others};
    } else if (set == "heroes") {
        l.title = "Quillmarch: the hero";
        l.columns = 5;
        const int heads[] = {0, 2, 4, 6, 8};
        const struct {
            const char* data;
            const char* kind;
        } kinds[] = {{"hero_none", "no weapon"}, {"hero_gun", "gun"}, {"hero_axe", "axe"}};
        for (const auto& k : kinds) {
            Section s{std::string("Weapon kind: ") + k.kind, {}};
            for (int i = 0; i < 5; ++i) {
                // Compared as a std::string because != on two char pointers would compare
                // addresses, not text.
                const bool armed = std::string(k.data) != "hero_none";
                std::string label = armed ? fmt::format("head {} / weapon {}", heads[i], i) : fmt::format("head {}", heads[i]);
                // Column i pairs weapon i with the i-th head: i = 2 gives "head 4 / weapon 2" with
                // the skins head/head_4 and weapon/weapon_2. The unarmed kind leaves the weapon
                // empty.
                s.entries.push_back({k.data, label, "idle", fmt::format("head/head_{}", heads[i]),
                                     armed ? fmt::format("weapon/weapon_{}", i) : std::string(), 1});
            }
            l.sections.push_back(s);
        }
    }
    return l;
}

// Must add up the same strips and rows that Build walks down. For "enemies", 15 and 6 entries in 5
// columns make 3 and 2 rows: 1.3 + (0.7 + 10.2) + (0.7 + 6.8) + 0.2 = 19.9, the last 0.2 being the
// bottom margin.
float PageHeight(const Layout& l) {
    float h = kTitleH;
    for (const auto& s : l.sections) {
        const int rows = (static_cast<int>(s.entries.size()) + l.columns - 1) / l.columns;
        h += kSectionH + kCellH * static_cast<float>(rows);
    }
    return h + 0.2f;
}

}  // namespace

bool FigureSheet::Known(const std::string& set) { return !LayoutFor(set).sections.empty(); }

// The page's width over its height, for "enemies" 15 / 19.9, about 0.75. An unknown set gets a
// 9:16 portrait shape instead of a division.
float FigureSheet::Aspect(const std::string& set) {
    Layout l = LayoutFor(set);
    if (l.sections.empty()) return 9.0f / 16.0f;
    return kCellW * static_cast<float>(l.columns) / PageHeight(l);
}

// Text sizes are multiples of the pixels per world unit, taken afresh on every call, so the text
// keeps its proportion to the figures when the window's size changes. The title is placed from the
// top of the screen, which fits because the camera shows exactly the page's height.
void FigureSheet::DrawOverlay(engine::Renderer& r) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec2 screen = r.ScreenSize();
    const float unit = cam->PixelsPerUnit(screen);
    engine::TextStyle head;
    head.size = unit * 0.55f;
    head.outline = head.size * 0.1f;
    r.DrawText(title, {screen.x / 2, unit * kTitleH * 0.5f}, head);
    engine::TextStyle label;
    label.color = engine::Color(0.95f, 0.96f, 1.0f, 1);
    label.outline = unit * 0.03f;
    for (const Label& l : labels) {
        label.size = unit * 0.23f * l.size;
        // A size above 1 marks a section heading, which Build adds with 1.5 near the left edge.
        // Figure names have size 1 and are centred under their figure.
        label.align = l.size > 1 ? engine::TextAlign::Left : engine::TextAlign::Center;
        r.DrawText(l.text, cam->WorldToScreenPoint(l.world, screen), label);
    }
}

bool FigureSheet::Build(const std::string& set) {
    Layout layout = LayoutFor(set);
    if (layout.sections.empty()) {
        engine::Log::Errorf("shots: no figure sheet '{}'", set);
        return false;
    }
    // Every figure is checked before the scene is registered: a failure leaves the scenes as they
    // were, and the callback below can use the data without testing for null.
    for (const auto& s : layout.sections)
        for (const auto& e : s.entries)
            if (!engine::FigureLibrary::Get(e.figure)) {
                engine::Log::Errorf("shots: the figure '{}' cannot be loaded", e.figure);
                return false;
            }
    // The layout is captured by copy, because the scene system holds the callback and the local
    // ends with this function.
    engine::Engine::Current().scenes().RegisterScene("FigureSheet", [layout](engine::Scene&) {
        const float width = kCellW * static_cast<float>(layout.columns), height = PageHeight(layout);
        // World: x from 0 to width, y from 0 (bottom) to height (top).
        auto* camObj = engine::GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->SetPosition({width / 2, height / 2});
        auto* cam = camObj->AddComponent<engine::Camera>();
        // Half the page's height, so the view runs from 0 to height. The width fits exactly when
        // the window has the shape Aspect gives.
        cam->orthographicSize = height / 2;
        cam->backgroundColor = engine::Color(0.16f, 0.2f, 0.34f, 1);

        auto* backObj = engine::GameObject::Create("Backdrop");
        auto* back = backObj->AddComponent<SheetBackdrop>();
        back->sortingOrder = -1000;
        back->page = {0, 0, width, height};

        auto* sheetObj = engine::GameObject::Create("FigureSheet");
        auto* sheet = sheetObj->AddComponent<FigureSheet>();
        sheet->title = layout.title;

        // y is the top edge of what comes next and only moves down. For "enemies" it starts at
        // 18.6, the first heading takes it to 17.9, and after the last row it stands at the 0.2
        // margin.
        float y = height - kTitleH;
        for (const auto& s : layout.sections) {
            sheet->labels.push_back({s.title, {0.25f, y - kSectionH * 0.5f}, 1.5f});
            y -= kSectionH;
            for (size_t i = 0; i < s.entries.size(); ++i) {
                const Entry& e = s.entries[i];
                // Cells fill row by row: with 5 columns, i = 7 lands in column 2 of row 1, both
                // counted from 0, and its centre is at x = 7.5.
                const int col = static_cast<int>(i) % layout.columns, row = static_cast<int>(i) / layout.columns;
                const float cx = kCellW * (static_cast<float>(col) + 0.5f);
                const float top = y - kCellH * static_cast<float>(row);
                // The ground line lies 0.75 above the cell's bottom, which leaves room for the
                // name at 0.33.
                const engine::Vec2 feet{cx, top - kCellH + 0.75f};
                back->cells.push_back({{kCellW * static_cast<float>(col), top - kCellH, kCellW, kCellH}, feet,
                                       engine::Color(1, 1, 1, 0.1f)});
                sheet->labels.push_back({e.label, {cx, top - kCellH + 0.33f}, 1});

                const engine::FigureData* data = engine::FigureLibrary::Get(e.figure);
                auto* figObj = engine::GameObject::Create(e.label);
                // Only the figure is lifted; the backdrop's cell keeps the ground line.
                figObj->SetPosition({feet.x, feet.y + e.lift});
                figObj->SetLocalScale(e.scale);
                auto* fig = figObj->AddComponent<engine::Figure>();
                fig->sortingOrder = 10;
                fig->SetData(data);
                fig->Initialize(true);
                // Head and weapon are separate skins, so they are merged into one before it is
                // set. A skin the data lacks is left out without a message. Entries naming
                // neither, such as the monsters, keep the default skin.
                if (!e.head.empty() || !e.weapon.empty()) {
                    engine::Skin custom("custom-skin");
                    if (const engine::Skin* h = data->FindSkin(e.head)) custom.AddSkin(*h);
                    if (!e.weapon.empty())
                        if (const engine::Skin* w = data->FindSkin(e.weapon)) custom.AddSkin(*w);
                    fig->SetSkin(custom);
                }
                // The difference comes from playback speed: 1.0, 1.07 and 1.14 in turn by index,
                // so neighbours drift apart as the loops run.
                if (auto* entry = fig->state().SetAnimation(0, e.animation, true))
                    // Each figure a little further into its loop, so the page does not march in step.
                    entry->timeScale = 1.0f + 0.07f * static_cast<float>(i % 3);
            }
            // Rounded up as in PageHeight, so a part-filled last row still takes its full height:
            // 6 entries in 5 columns take 2 rows.
            const int rows = (static_cast<int>(s.entries.size()) + layout.columns - 1) / layout.columns;
            y -= kCellH * static_cast<float>(rows);
        }
    });
    engine::Engine::Current().scenes().LoadScene("FigureSheet");
    return true;
}

}  // namespace shots
