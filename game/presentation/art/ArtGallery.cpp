/*
 * Shows the art catalogue as pages of labelled cells. Layout alone turns page, perPage and columns
 * into rectangles for a given screen size; DrawOverlay paints what it returns, and Update only
 * moves page on. BuildArtGalleryScene registers the art, then the scene, and only then loads the
 * scene by its name.
 */
#include "game/presentation/art/ArtGallery.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/art/ArtLibrary.h"

int ArtGallery::PageCount(int perPage) {
    int n = static_cast<int>(ArtLibrary::All().size());
    perPage = std::max(perPage, 1);
    // Rounds up, so 80 drawings at 36 per page make 3 pages. An empty catalogue gives 0, which
    // callers must guard against before dividing or clamping.
    return (n + perPage - 1) / perPage;
}

std::vector<ArtGallery::Cell> ArtGallery::Layout(engine::Vec2 screen) const {
    std::vector<Cell> out;
    const auto& all = ArtLibrary::All();
    const int per = std::max(perPage, 1), cols = std::max(columns, 1);
    // A page beyond the end shows the last one, and a negative page the first.
    const int first = std::clamp(page, 0, std::max(PageCount(per) - 1, 0)) * per;
    // Rows follow from the page's capacity, not from what is left to show, so a half-empty last
    // page keeps the same cell size.
    const int rows = (per + cols - 1) / cols;
    const float top = screen.y * 0.05f;
    const float cw = screen.x / static_cast<float>(cols), ch = (screen.y - top) / static_cast<float>(rows);
    for (int i = 0; i < per && first + i < static_cast<int>(all.size()); ++i) {
        const ArtEntry& e = all[static_cast<size_t>(first + i)];
        engine::Rect cell{cw * static_cast<float>(i % cols), top + ch * static_cast<float>(i / cols), cw, ch};
        // Leave room for the label under the drawing.
        const float pad = cw * 0.1f, labelH = ch * 0.16f;
        float aw = cell.w - 2 * pad, ah = cell.h - 2 * pad - labelH;
        float aspect = e.aspect.y > 0 ? e.aspect.x / e.aspect.y : 1;
        float bw = aw, bh = aw / aspect;
        // The drawing is fitted to the width first and to the height only if that is too tall. In
        // a space of 100 x 80, an aspect of 2 gives 100 x 50 and an aspect of 1 gives 80 x 80.
        if (bh > ah) {
            bh = ah;
            bw = ah * aspect;
        }
        engine::Rect box{cell.x + (cell.w - bw) / 2, cell.y + pad + (ah - bh) / 2, bw, bh};
        out.push_back({e.name, cell, box});
    }
    return out;
}

void ArtGallery::Update() {
    // The remainder takes the last page back to the first.
    if (engine::Input::GetMouseButtonDown(0)) page = (page + 1) % std::max(PageCount(perPage), 1);
}

void ArtGallery::DrawOverlay(engine::Renderer& r) {
    const engine::Vec2 screen = r.ScreenSize();
    r.FillVerticalGradient({0, 0, screen.x, screen.y}, engine::Color::Hex(0x4a5878), engine::Color::Hex(0x2c3550));
    engine::TextStyle title;
    title.size = screen.y * 0.025f;
    title.outline = title.size * 0.12f;
    r.DrawText(fmt::format("Quillmarch art  {} / {}  (tap: next page)", page + 1, PageCount(perPage)),
               {screen.x / 2, screen.y * 0.025f}, title);
    engine::TextStyle label;
    label.size = std::max(9.0f, screen.y * 0.0085f);
    label.color = engine::Color(0.92f, 0.94f, 1.0f, 1);
    for (const Cell& c : Layout(screen)) {
        r.FillRect({c.cell.x + 2, c.cell.y + 2, c.cell.w - 4, c.cell.h - 4}, engine::Color(1, 1, 1, 0.06f));
        ArtLibrary::Draw(c.name, r, ArtLibrary::BoxFor(c.box));
        r.DrawText(c.name, {c.cell.x + c.cell.w / 2, c.cell.y + c.cell.h - label.size}, label);
    }
}

void BuildArtGalleryScene() {
    RegisterGameArt();
    engine::Engine::Current().scenes().RegisterScene("ArtGallery", [](engine::Scene&) {
        engine::GameObject::Create("ArtGallery")->AddComponent<ArtGallery>();
    });
    engine::Engine::Current().scenes().LoadScene("ArtGallery");
}
