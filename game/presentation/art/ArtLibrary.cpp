/*
 * Gathers the drawings of the four ArtTables functions into one table, built on first use, and
 * draws its entries by name. Find goes through a map of pointers into that table, so the table
 * must not change once it is built. Draw and the callbacks set up by RegisterGameArt wrap the
 * renderer in a short-lived ArtPainter and run the entry's function on it.
 */
#include "game/presentation/art/ArtLibrary.h"

#include <unordered_map>

#include "engine/render/SpriteLibrary.h"

const std::vector<ArtEntry>& ArtLibrary::All() {
    static const std::vector<ArtEntry> all = [] {
        std::vector<ArtEntry> v;
        ArtTables::AddWorld(v);
        ArtTables::AddBackdrop(v);
        ArtTables::AddInterface(v);
        ArtTables::AddItems(v);
        return v;
    }();
    return all;
}

const ArtEntry* ArtLibrary::Find(const std::string& name) {
    static const std::unordered_map<std::string, const ArtEntry*> index = [] {
        std::unordered_map<std::string, const ArtEntry*> m;
        // emplace keeps the first entry when a name occurs twice.
        for (const ArtEntry& e : All()) m.emplace(e.name, &e);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

bool ArtLibrary::Draw(const std::string& name, engine::Renderer& renderer, const engine::Affine& box, engine::Color tint) {
    const ArtEntry* e = Find(name);
    if (!e) return false;
    ArtPainter painter(renderer, box, tint);
    // Still true, since false is kept for unknown names.
    if (painter.m() <= 0.5f) return true;  // too small to see
    e->draw(painter);
    return true;
}

engine::Affine ArtLibrary::BoxFor(const engine::Rect& r) { return engine::Affine{r.w, 0, 0, r.h, r.x, r.y}; }

void RegisterGameArt() {
    for (const ArtEntry& e : ArtLibrary::All()) {
        const ArtEntry* entry = &e;  // the table lives for the whole run
        engine::SpriteLibrary::Register(
            e.name,
            [entry](engine::Renderer& renderer, const engine::Affine& box, engine::Color tint) {
                ArtPainter painter(renderer, box, tint);
                if (painter.m() > 0.5f) entry->draw(painter);
            },
            e.aspect);
    }
}
