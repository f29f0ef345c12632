#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

struct Item {
    Drawable* drawable;
    float depth;
    size_t order;
};

void Collect(GameObject* go, float parentDepth, std::vector<Item>& world, std::vector<OverlayLayer*>& overlays) {
    if (!go->activeInHierarchy()) return;
    float depth = parentDepth + go->localZ;
    for (auto& c : go->components()) {
        if (auto* layer = dynamic_cast<OverlayLayer*>(c.get())) {
            // The layer draws its own subtree, even while it is switched off.
            if (layer->isActiveAndEnabled()) overlays.push_back(layer);
            return;
        }
    }
    for (auto& c : go->components())
        if (auto* d = dynamic_cast<Drawable*>(c.get()); d && d->isActiveAndEnabled())
            world.push_back({d, depth, world.size()});
    for (auto& ch : go->children()) Collect(ch.get(), depth, world, overlays);
}

}  // namespace

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Tick(float, float) { Render(); }

void RenderSystem::Render() {
    worldDrawn_ = overlaysDrawn_ = 0;
    if (!renderer_) return;
    Engine* eng = Engine::CurrentOrNull();
    Vec2 screen = renderer_->ScreenSize();
    Screen::SetSize(screen);
    screen = Screen::size();

    std::vector<Item> world;
    std::vector<OverlayLayer*> overlays;
    if (eng)
        for (Scene* s : eng->scenes().LoadedScenes())
            for (auto& root : s->roots()) Collect(root.get(), 0, world, overlays);

    Camera* cam = Camera::main();
    if (!cam) {
        renderer_->BeginFrame(letterboxColor);
    } else {
        Rect view = cam->PixelRect(screen);
        bool boxed = view.w < screen.x - 0.5f || view.h < screen.y - 0.5f;
        renderer_->BeginFrame(boxed ? letterboxColor : cam->backgroundColor);
        if (boxed) renderer_->FillRect(view, cam->backgroundColor);

        std::stable_sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
            if (a.drawable->sortingOrder != b.drawable->sortingOrder)
                return a.drawable->sortingOrder < b.drawable->sortingOrder;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.order < b.order;
        });
        RenderContext ctx{*renderer_, cam->WorldToScreenMatrix(screen), 1};
        if (boxed) renderer_->PushClip(view);
        for (auto& it : world) {
            // An earlier drawable's Draw must not take later ones down with it, but a drawable
            // switched off meanwhile is skipped.
            if (!it.drawable->isActiveAndEnabled()) continue;
            ctx.alpha = 1;
            it.drawable->Draw(ctx);
            ++worldDrawn_;
        }
        if (boxed) renderer_->PopClip();
    }
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](OverlayLayer* a, OverlayLayer* b) { return a->sortingOrder < b->sortingOrder; });
    for (OverlayLayer* layer : overlays) {
        if (!layer->isActiveAndEnabled()) continue;
        layer->DrawOverlay(*renderer_);
        ++overlaysDrawn_;
    }
    renderer_->EndFrame();
}

}  // namespace engine
