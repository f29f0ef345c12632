#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeMemo.h"

namespace engine {
namespace {

enum : uint32_t { kOverlay = 1, kDrawable = 2 };

// What a component is to the walk, worked out once per concrete class: every object of every
// scene is walked every frame, most components are neither, and a failed dynamic_cast walks the
// class tree.
uint32_t KindOf(const Component* c) {
    static TypeMemo known;  // main thread only, like the whole scene
    const std::type_info* t = &typeid(*c);
    if (const uint32_t* kind = known.Find(t)) return *kind;
    uint32_t k = 0;
    if (dynamic_cast<const OverlayLayer*>(c)) k |= kOverlay;
    if (dynamic_cast<const Drawable*>(c)) k |= kDrawable;
    known.Add(t, k);
    return k;
}

void Collect(GameObject* go, float parentDepth, std::vector<RenderSystem::Item>& world,
             std::vector<OverlayLayer*>& overlays) {
    if (!go->activeInHierarchy()) return;
    const float depth = parentDepth + go->localZ;
    const size_t before = world.size();
    for (auto& c : go->components()) {
        const uint32_t kind = KindOf(c.get());
        if (kind & kOverlay) {
            // The layer draws its own subtree, even while it is switched off, and the object's
            // drawables with it.
            world.resize(before);
            if (auto* layer = static_cast<OverlayLayer*>(c.get()); layer->isActiveAndEnabled()) overlays.push_back(layer);
            return;
        }
        if (kind & kDrawable)
            if (auto* d = static_cast<Drawable*>(c.get()); d->isActiveAndEnabled()) world.push_back({d, depth, world.size()});
    }
    for (auto& ch : go->children()) Collect(ch.get(), depth, world, overlays);
}

// The sum of localZ from the root down to go, in the walk's order of additions.
float DepthOf(const GameObject* go) {
    const GameObject* chain[64];
    size_t n = 0;
    for (const GameObject* g = go; g; g = g->parent()) {
        if (n == std::size(chain)) {
            // Deeper than any scene here: the far part summed first, as the walk would.
            float depth = DepthOf(g);
            while (n > 0) depth += chain[--n]->localZ;
            return depth;
        }
        chain[n++] = g;
    }
    float depth = 0;
    while (n > 0) depth += chain[--n]->localZ;
    return depth;
}

}  // namespace

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Tick(float, float) { Render(); }

void RenderSystem::SetRedrawOnlyChanges(bool on) {
    onlyChanges_ = on;
    drawnValid_ = false;
    drawn_.Clear();
    next_.Clear();
    recorded_.Clear();
    recordedIsDrawn_ = false;
    underCalls_ = lastShared_ = 0;
    underRefused_ = 0;
}

void RenderSystem::Render() {
    worldDrawn_ = overlaysDrawn_ = worldCopied_ = 0;
    fromUnder_ = 0;
    unchanged_ = false;
    areas_.clear();
    if (!renderer_) return;
    if (!onlyChanges_) {
        DrawFrame(*renderer_);
        return;
    }
    next_.SetMeasure(renderer_);
    DrawFrame(next_);
    // A frame that moves nothing by a visible amount since the one on screen is not drawn: the
    // slow idle motions (a figure's breathing, a bobbing pick-up) then cost a frame only when
    // they have added up to a quarter of a pixel. What is drawn is always drawn exactly, so the
    // picture on screen is never further than that from the game's, and once everything has
    // come to rest (this frame's calls are the last one's) the rest is drawn as it is.
    // Each comparison goes on from where the one before found the lists part, so the calls the
    // frames share (most of them) are compared once.
    size_t shared = 0;
    if (drawnValid_) {
        shared = next_.SharedPrefix(drawn_);
        const bool shape = next_.SameShape(drawn_);
        const bool same = shape && shared == next_.size();
        // When the last frame was drawn it is drawn_, which this one is not exactly.
        const bool unseen = !same && shape && next_.SharedPrefix(drawn_, kInvisibleMotion, shared) == next_.size() &&
                            (recordedIsDrawn_ || !next_.SameAs(recorded_));
        if (same || unseen) {
            unchanged_ = true;
            std::swap(recorded_, next_);
            recordedIsDrawn_ = false;
            return;
        }
    }
    if (drawnValid_) areas_ = DrawList::Changes(drawn_, next_, shared);
    if (areas_.size() > 1) renderer_->JoinAreas(areas_);
    const Vec2 size = next_.screenSize();
    const bool whole = areas_.empty() || (areas_.size() == 1 && areas_[0].w >= size.x && areas_[0].h >= size.y);
    // The under picture is made for next_ whether or not the output still shows drawn_.
    const size_t under = UpdateUnder(drawnValid_ ? shared : next_.SharedPrefix(drawn_), whole);
    if (!whole && renderer_->BeginPartialFrame(next_.clearColor(), areas_, under > 0)) {
        fromUnder_ = under;
        for (const Rect& area : areas_) {
            renderer_->PushClip(area);
            next_.Replay(*renderer_, under);
            renderer_->PopClip();
        }
    } else {
        areas_.clear();
        renderer_->BeginFrame(next_.clearColor());
        next_.Replay(*renderer_);
    }
    renderer_->EndFrame();
    std::swap(drawn_, next_);
    recordedIsDrawn_ = true;  // the last frame's calls are the ones just drawn
    drawnValid_ = true;
}

// In a waiting level most of each changed area's pixels are the sky, the backdrop and the
// towers, drawn before the first call that changed (a figure's part): kept drawn in a picture
// of their own, an area starts from a copy of it. The picture holds the first underCalls_
// calls of drawn_. A frame whose first change comes later goes on using it as it is; one whose
// first change comes earlier has it redrawn where those calls differ (or, drawn whole, drops
// it). It is drawn longer, from where it stands, once two frames running have shared more
// calls with the ones before them: a one-off longer run is not worth a whole-screen drawing.
size_t RenderSystem::UpdateUnder(size_t shared, bool whole) {
    // A renderer that keeps no under picture (a GPU's, the browser's) is asked again only now
    // and then, not every frame.
    if (underRefused_ > 0) {
        --underRefused_;
        lastShared_ = shared;
        return 0;
    }
    size_t u = underCalls_;
    if (u > shared) {
        std::vector<Rect> redo;
        if (whole || !DrawList::PrefixChanges(drawn_, next_, shared, u, redo) || (!redo.empty() && !DrawUnder(redo, 0, u, true)))
            u = 0;
    }
    const size_t longer = next_.Unclipped(std::min(shared, lastShared_));
    lastShared_ = shared;
    if (!whole && longer > u) {
        const bool fresh = u == 0;
        u = DrawUnder({}, u, longer, fresh) ? longer : 0;
        if (fresh && u == 0) underRefused_ = kUnderRetry;
    }
    underCalls_ = u;
    return u;
}

bool RenderSystem::DrawUnder(std::span<const Rect> areas, size_t from, size_t to, bool fresh) {
    if (!renderer_->BeginUnder(next_.clearColor(), areas, fresh)) return false;
    if (areas.empty()) next_.Replay(*renderer_, from, to);
    for (const Rect& area : areas) {
        renderer_->PushClip(area);
        next_.Replay(*renderer_, from, to);
        renderer_->PopClip();
    }
    renderer_->EndUnder();
    return true;
}

void RenderSystem::Record(const Item& it, RenderContext& ctx) {
    Kept& k = kept_[it.order];
    const size_t at = next_.size();
    key_.Clear();
    if (!it.drawable->DrawingKey(key_)) {
        k.list = 0;
        it.drawable->Draw(ctx);
        return;
    }
    const DrawList* from = k.list == drawn_.generation() ? &drawn_ : k.list == recorded_.generation() ? &recorded_ : nullptr;
    if (from && k.key == key_) {
        next_.CopyCalls(*from, k.first, k.count);
        ++worldCopied_;
    } else {
        it.drawable->Draw(ctx);
        k.key.swap(key_);
    }
    k.list = next_.generation();
    k.first = static_cast<uint32_t>(at);
    k.count = static_cast<uint32_t>(next_.size() - at);
}

void RenderSystem::DrawFrame(Renderer& out) {
    Engine* eng = Engine::CurrentOrNull();
    Vec2 screen = out.ScreenSize();
    const Vec2 outSize = screen;
    Screen::SetSize(screen);
    screen = Screen::size();

    // What the walk found is kept until the scenes' structure changes: then only the depths are
    // summed again (game code sets localZ directly), root first as the walk sums them.
    std::vector<Item>& world = world_;
    std::vector<OverlayLayer*>& overlays = overlays_;
    const uint64_t version = GameObject::StructureVersion();
    if (!foundValid_ || foundVersion_ != version || foundEngine_ != eng) {
        world.clear();
        overlays.clear();
        if (eng)
            for (Scene* s : eng->scenes().LoadedScenes())
                for (auto& root : s->roots()) Collect(root.get(), 0, world, overlays);
        found_ = world;
        foundOverlays_ = overlays;
        foundVersion_ = version;
        foundEngine_ = eng;
        foundValid_ = true;
        kept_.clear();
    } else {
        world = found_;
        overlays = foundOverlays_;
        for (Item& it : world) it.depth = DepthOf(it.drawable->gameObject());
    }

    Camera* cam = Camera::main();
    if (!cam) {
        out.BeginFrame(letterboxColor);
    } else {
        Rect view = cam->PixelRect(screen);
        bool boxed = view.w < screen.x - 0.5f || view.h < screen.y - 0.5f;
        out.BeginFrame(boxed ? letterboxColor : cam->backgroundColor);
        if (boxed) out.FillRect(view, cam->backgroundColor);

        // The walk's order breaks every tie, so a plain sort gives the stable order without a
        // buffer of its own each frame.
        std::sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
            if (a.drawable->sortingOrder != b.drawable->sortingOrder)
                return a.drawable->sortingOrder < b.drawable->sortingOrder;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.order < b.order;
        });
        RenderContext ctx{out, cam->WorldToScreenMatrix(screen), 1};
        // Calls kept from the frame before serve only where the frame is recorded, under the
        // same view, screen and renderer.
        const bool recording = &out == &next_;
        if (recording) {
            if (std::memcmp(&keptView_, &ctx.view, sizeof ctx.view) != 0 || !(keptScreen_ == Rect{outSize.x, outSize.y, screen.x, screen.y}) ||
                keptRenderer_ != renderer_)
                kept_.clear();
            keptView_ = ctx.view;
            keptScreen_ = Rect{outSize.x, outSize.y, screen.x, screen.y};
            keptRenderer_ = renderer_;
            kept_.resize(found_.size());
        }
        if (boxed) out.PushClip(view);
        for (auto& it : world) {
            // An earlier drawable's Draw must not take later ones down with it, but a drawable
            // switched off meanwhile is skipped.
            if (!it.drawable->isActiveAndEnabled()) continue;
            ctx.alpha = 1;
            if (recording) {
                Record(it, ctx);
            } else {
                it.drawable->Draw(ctx);
            }
            ++worldDrawn_;
        }
        if (boxed) out.PopClip();
    }
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](OverlayLayer* a, OverlayLayer* b) { return a->sortingOrder < b->sortingOrder; });
    for (OverlayLayer* layer : overlays) {
        if (!layer->isActiveAndEnabled()) continue;
        layer->DrawOverlay(out);
        ++overlaysDrawn_;
    }
    out.EndFrame();
}

}  // namespace engine
