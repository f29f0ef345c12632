#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"

namespace engine {

namespace {

// Swallows the pointer over interface parts that have no handler of their own.
class BlockingHandler : public IPointerHandler {};
BlockingHandler g_blocker;

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The screen-aligned box around an element's rectangle.
Rect ScreenBox(const GameObject* go, const Affine& view) {
    auto* rt = go->GetComponent<RectTransform>();
    Rect r = rt ? rt->rect() : Rect{};
    Affine m = view * go->WorldMatrix();
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool HasEnabledMask(const GameObject* go) {
    for (auto* m : go->GetComponents<RectMask>())
        if (m->enabled()) return true;
    return false;
}

// Alpha and raycast blocking of the groups on one object, applied onto the parent's values.
void ApplyGroups(const GameObject* go, float& alpha, bool& blocks) {
    for (auto* g : go->GetComponents<UIGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) {
            alpha = 1;
            blocks = true;
        }
        alpha *= Clamp01(g->alpha);
        blocks = blocks && g->blocksRaycasts;
    }
}

void LayoutTree(GameObject* go) {
    for (auto* rt : go->GetComponents<RectTransform>()) rt->Apply();
    for (auto* b : go->GetComponents<Button>()) b->RefreshVisual();
    for (auto& ch : go->children()) {
        if (ch->IsDestroyed()) continue;
        if (ch->GetComponent<Canvas>()) continue;  // lays itself out
        LayoutTree(ch.get());
    }
}

struct DrawWalk {
    Renderer& renderer;
    Affine view;
    std::vector<Rect> clips;

    void Node(GameObject* go, float alpha, bool root) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        if (!root && go->GetComponent<Canvas>()) return;
        bool blocks = true;
        ApplyGroups(go, alpha, blocks);
        if (alpha <= 0) return;
        bool clipped = false;
        if (HasEnabledMask(go)) {
            Rect box = ScreenBox(go, view);
            if (!clips.empty()) box = Intersect(box, clips.back());
            clips.push_back(box);
            renderer.PushClip(box);
            clipped = true;
        }
        RenderContext ctx{renderer, view, alpha};
        for (auto& c : go->components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (auto* d = dynamic_cast<Drawable*>(c.get())) d->Draw(ctx);
        }
        for (size_t i = 0; i < go->children().size(); ++i) {
            auto child = go->children()[i];  // a drawable may not reshape the tree, but stay safe
            Node(child.get(), alpha, false);
        }
        if (clipped) {
            renderer.PopClip();
            clips.pop_back();
        }
    }
};

struct HitWalk {
    Vec2 point;
    Affine view;
    Graphic* hit = nullptr;

    void Node(GameObject* go, bool blocks, bool root, const Rect* clip) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        if (!root && go->GetComponent<Canvas>()) return;
        float alpha = 1;
        ApplyGroups(go, alpha, blocks);
        Rect box;
        if (HasEnabledMask(go)) {
            box = ScreenBox(go, view);
            if (clip) box = Intersect(box, *clip);
            clip = &box;
        }
        if (clip && !clip->Contains(point)) return;  // nothing hidden by a mask can be hit
        if (blocks) {
            for (auto* g : go->GetComponents<Graphic>())
                if (g->enabled() && g->raycastTarget && g->ContainsScreenPoint(point, view)) hit = g;
        }
        for (auto& ch : go->children()) Node(ch.get(), blocks, false, clip);
    }
};

}  // namespace

Canvas::Canvas(const Canvas& o) : ComponentOf<Canvas, OverlayLayer>(o), PointerRaycaster() {}

Canvas::~Canvas() { Unregister(); }

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->scaleFactor() : 1.0f;
    return s > 1e-6f ? s : 1.0f;
}

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

Rect Canvas::rootRect() const {
    Vec2 s = size();
    return Rect{-s.x / 2, -s.y / 2, s.x, s.y};
}

Affine Canvas::CanvasToScreenMatrix() const {
    float s = scaleFactor();
    Vec2 screen = Screen::size();
    return Affine{s, 0, 0, -s, screen.x / 2, screen.y / 2};
}

Affine Canvas::ViewMatrix() const {
    GameObject* go = gameObject();
    Affine toCanvas = go ? go->WorldMatrix().Inverse() : Affine{};
    return CanvasToScreenMatrix() * toCanvas;
}

void Canvas::ForceUpdateCanvas() {
    if (GameObject* go = gameObject()) {
        for (auto* b : go->GetComponents<Button>()) b->RefreshVisual();
        for (auto& ch : go->children())
            if (!ch->IsDestroyed() && !ch->GetComponent<Canvas>()) LayoutTree(ch.get());
    }
}

void Canvas::DrawOverlay(Renderer& renderer) {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || !enabled()) return;
    ForceUpdateCanvas();
    DrawWalk walk{renderer, ViewMatrix(), {}};
    walk.Node(go, 1.0f, true);
}

Graphic* Canvas::RaycastGraphic(Vec2 screen) const {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || !enabled()) return nullptr;
    const_cast<Canvas*>(this)->ForceUpdateCanvas();
    HitWalk walk{screen, ViewMatrix(), nullptr};
    walk.Node(go, true, true, nullptr);
    return walk.hit;
}

IPointerHandler* Canvas::Raycast(Vec2 screen, GameObject** hitObject) {
    if (hitObject) *hitObject = nullptr;
    Graphic* g = RaycastGraphic(screen);
    if (!g) return nullptr;
    GameObject* stop = gameObject();
    for (GameObject* o = g->gameObject(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (auto* h = dynamic_cast<IPointerHandler*>(c.get())) {
                if (hitObject) *hitObject = o;
                return h;
            }
        }
        if (o == stop) break;
    }
    if (hitObject) *hitObject = g->gameObject();
    return &g_blocker;
}

void Canvas::Register() {
    if (registeredWith_) return;
    Engine* eng = Engine::CurrentOrNull();
    if (!eng) return;
    if (auto* in = eng->GetSystem<Input>()) {
        in->AddRaycaster(this);
        registeredWith_ = in;
    }
}

void Canvas::Unregister() {
    if (!registeredWith_) return;
    // At engine teardown the input system may already be gone.
    Engine* eng = Engine::CurrentOrNull();
    if (eng && eng->GetSystem<Input>() == registeredWith_) registeredWith_->RemoveRaycaster(this);
    registeredWith_ = nullptr;
}

void Canvas::OnEnable() { Register(); }
void Canvas::OnDisable() { Unregister(); }
// The input system may be installed after the canvas woke.
void Canvas::Update() { Register(); }

Canvas* Canvas::Of(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace engine
