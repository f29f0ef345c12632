/*
 * Lays out, draws and hit-tests the interface objects below a canvas. Layout comes first in
 * drawing and hit testing: it writes each object's local position and stores its laid-out
 * rectangle, and the two walks then read both instead of deriving them again. DrawWalk and HitWalk
 * go down the tree in the same order, multiplying local matrices on the way, so what is drawn last
 * is also what the pointer finds first. Nested canvases are left out of layout and of both walks.
 * Registration with the input system is what brings pointer queries to Raycast.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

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

// What a component is to the canvas, worked out once per concrete type: the passes visit every
// component of the tree several times a frame.
enum : unsigned { kRect = 1, kCanvas = 2, kGroup = 4, kMask = 8, kButton = 16, kDrawable = 32, kGraphic = 64 };

// The dynamic type is the key, so the casts run once per type and later calls are a lookup. Bits
// add up: a type derived from Graphic is also a Drawable and gets 32 + 64 = 96. Callers rely on a
// set bit to make their static_cast valid.
unsigned KindOf(Component* c) {
    static TypeMemo known;  // main thread only, like the whole scene
    const std::type_info* t = &typeid(*c);
    if (const uint32_t* kind = known.Find(t)) return *kind;
    unsigned k = 0;
    if (dynamic_cast<RectTransform*>(c)) k |= kRect;
    if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
    if (dynamic_cast<UIGroup*>(c)) k |= kGroup;
    if (dynamic_cast<RectMask*>(c)) k |= kMask;
    if (dynamic_cast<Button*>(c)) k |= kButton;
    if (dynamic_cast<Drawable*>(c)) k |= kDrawable;
    if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
    known.Add(t, k);
    return k;
}

// Whether the canvas is enabled plays no part, so the subtree of a disabled nested canvas is not
// taken over by the canvas around it.
bool IsNestedCanvas(const GameObject* go) {
    for (auto& c : go->components())
        if (!c->IsDestroyed() && (KindOf(c.get()) & kCanvas)) return true;
    return false;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet give size zero, not a negative one: spans 0..10 and 20..30 yield
    // x 20, width 0.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The screen-aligned box around a rectangle seen through m.
Rect ScreenBox(const Rect& r, const Affine& m) {
    // All four corners are needed because m may rotate, and it normally flips y, so no single
    // corner is sure to be the smallest.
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

// What one object brings to a pass: its rectangle (laid out this pass), group values and mask.
struct NodeInfo {
    Rect rect{};
    bool mask = false;
};

// alpha and blocks come in with the parent's values and leave with this object's. With 0.5 from
// above, a group of 0.4 gives 0.2, or 0.4 if it ignores parent groups. The rectangle is read
// before the enabled check, so a disabled RectTransform still supplies it, while disabled groups
// and masks have no effect.
NodeInfo Inspect(const GameObject* go, float& alpha, bool& blocks) {
    NodeInfo n;
    for (auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        unsigned k = KindOf(c.get());
        if (k & kRect) n.rect = static_cast<RectTransform*>(c.get())->laidOutRect();
        if (!c->enabled()) continue;
        if (k & kGroup) {
            auto* g = static_cast<UIGroup*>(c.get());
            if (g->ignoreParentGroups) {
                alpha = 1;
                blocks = true;
            }
            alpha *= Clamp01(g->alpha);
            blocks = blocks && g->blocksRaycasts;
        }
        if (k & kMask) n.mask = true;
    }
    return n;
}

struct DrawWalk {
    Renderer& renderer;
    std::vector<Rect> clips;

    // m takes the object's own space to the screen; view takes world space there and stays the
    // same for the whole walk. alpha is a copy, so a group's fade reaches its descendants but not
    // its siblings.
    void Node(GameObject* go, const Affine& m, const Affine& view, float alpha, bool root) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        if (!root && IsNestedCanvas(go)) return;
        bool blocks = true;
        NodeInfo info = Inspect(go, alpha, blocks);
        // Leaving here skips the whole subtree, and it happens before any clip is pushed, so the
        // clip stack stays balanced.
        if (alpha <= 0) return;
        bool clipped = false;
        if (info.mask) {
            Rect box = ScreenBox(info.rect, m);
            // Nested masks narrow each other: the box pushed is already cut to the enclosing one.
            if (!clips.empty()) box = Intersect(box, clips.back());
            clips.push_back(box);
            renderer.PushClip(box);
            clipped = true;
        }
        RenderContext ctx{renderer, view, alpha};
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->IsDestroyed() || !c->enabled()) continue;
            unsigned k = KindOf(c);
            // Graphics are Drawables too, so this test has to come first; otherwise they would
            // draw without the pass matrix and rectangle.
            if (k & kGraphic) {
                auto* g = static_cast<Graphic*>(c);
                g->BeginPass(m, info.rect);
                g->Draw(ctx);
                g->EndPass();
            } else if (k & kDrawable) {
                static_cast<Drawable*>(c)->Draw(ctx);
            }
        }
        for (size_t i = 0; i < go->children().size(); ++i) {
            GameObject* child = go->children()[i].get();
            Node(child, m * child->LocalMatrix(), view, alpha, false);
        }
        // Popped only after the children, so the mask covers the object's own graphics and
        // everything below it.
        if (clipped) {
            renderer.PopClip();
            clips.pop_back();
        }
    }
};

struct HitWalk {
    Vec2 point;
    Graphic* hit = nullptr;

    // Each match overwrites hit, and the order is that of drawing, so the last one left is the
    // topmost. clip may point at the box in a caller's frame, which outlives the recursion. Alpha
    // is not looked at: a faded graphic still catches the pointer unless a group stops blocking.
    void Node(GameObject* go, const Affine& m, bool blocks, bool root, const Rect* clip) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        if (!root && IsNestedCanvas(go)) return;
        float alpha = 1;
        NodeInfo info = Inspect(go, alpha, blocks);
        Rect box;
        if (info.mask) {
            box = ScreenBox(info.rect, m);
            if (clip) box = Intersect(box, *clip);
            clip = &box;
        }
        if (clip && !clip->Contains(point)) return;  // nothing hidden by a mask can be hit
        if (blocks) {
            // A matrix scaled to nothing has no inverse, so the object itself is passed over while
            // its children are still visited.
            const float det = m.a * m.d - m.b * m.c;
            if (std::fabs(det) > 1e-12f && info.rect.Contains(m.Inverse().Apply(point))) {
                for (auto& c : go->components()) {
                    if (c->IsDestroyed() || !c->enabled() || !(KindOf(c.get()) & kGraphic)) continue;
                    auto* g = static_cast<Graphic*>(c.get());
                    if (g->raycastTarget) hit = g;
                }
            }
        }
        // Children are visited even when blocks is false, because a group below with
        // ignoreParentGroups can turn it on again.
        for (auto& ch : go->children()) Node(ch.get(), m * ch->LocalMatrix(), blocks, false, clip);
    }
};

}  // namespace

// The copy starts unregistered and without layout steps, since the source's steps point at the
// source's own components.
Canvas::Canvas(const Canvas& o) : ComponentOf<Canvas, OverlayLayer>(o), PointerRaycaster() {}

Canvas::~Canvas() { Unregister(); }

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->scaleFactor() : 1.0f;
    // size() divides by this factor, so zero, negative or tiny values become 1.
    return s > 1e-6f ? s : 1.0f;
}

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

Rect Canvas::rootRect() const {
    Vec2 s = size();
    // A 1080 x 2400 screen at factor 1 gives x -540, y -1200, centring the origin.
    return Rect{-s.x / 2, -s.y / 2, s.x, s.y};
}

Affine Canvas::CanvasToScreenMatrix() const {
    float s = scaleFactor();
    Vec2 screen = Screen::size();
    // The negative scale turns y up into y down. On a 1080 x 2400 screen at factor 1, (0, 0) lands
    // on (540, 1200) and (0, 1200) on the top edge, y 0.
    return Affine{s, 0, 0, -s, screen.x / 2, screen.y / 2};
}

Affine Canvas::ViewMatrix() const {
    GameObject* go = gameObject();
    // The inverse cancels the canvas object's own place in the world, so moving it does not shift
    // the interface on screen.
    Affine toCanvas = go ? go->WorldMatrix().Inverse() : Affine{};
    return CanvasToScreenMatrix() * toCanvas;
}

void Canvas::ForceUpdateCanvas() { Layout(true); }

void Canvas::CollectLayout(GameObject* go, int parent, bool includeInactive) {
    // An object without a RectTransform leaves this at kNoRect, so its children are laid out in an
    // empty rectangle, not in their grandparent's.
    int own = kNoRect;
    for (auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        unsigned k = KindOf(c.get());
        if (k & kRect) {
            layout_.push_back(LayoutStep{static_cast<RectTransform*>(c.get()), nullptr, parent});
            // An index, not a pointer, because layout_ can reallocate as it grows.
            own = static_cast<int>(layout_.size()) - 1;
        }
        if (k & kButton) layout_.push_back(LayoutStep{nullptr, static_cast<Button*>(c.get()), kNoRect});
    }
    for (auto& ch : go->children()) {
        if (ch->IsDestroyed() || (!includeInactive && !ch->activeSelf()) || IsNestedCanvas(ch.get())) continue;
        CollectLayout(ch.get(), own, includeInactive);
    }
}

// The canvas object's own components are handled on every call; only the steps for its descendants
// are kept.
void Canvas::Layout(bool includeInactive) {
    GameObject* go = gameObject();
    if (!go) return;
    const Rect root = rootRect();
    for (auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        unsigned k = KindOf(c.get());
        if (k & kRect) static_cast<RectTransform*>(c.get())->Apply();
        if (k & kButton) static_cast<Button*>(c.get())->RefreshVisual();
    }
    // Nothing a step does (a position written, a tint set) changes the structure, so the steps
    // found for this version stay valid through the pass.
    const uint64_t version = GameObject::StructureVersion();
    // The steps hold raw pointers and are replayed without destroyed or active checks, so they
    // rest on the version changing with the tree. A change of includeInactive selects other
    // objects and also forces a new collection.
    if (!layoutKept_ || layoutVersion_ != version || layoutInactive_ != includeInactive) {
        layout_.clear();
        for (auto& ch : go->children())
            if (!ch->IsDestroyed() && (includeInactive || ch->activeSelf()) && !IsNestedCanvas(ch.get()))
                CollectLayout(ch.get(), kRootRect, includeInactive);
        layoutKept_ = true;
        layoutVersion_ = version;
        layoutInactive_ = includeInactive;
    }
    static const Rect none{};
    for (const LayoutStep& step : layout_) {
        if (step.button) {
            step.button->RefreshVisual();
            continue;
        }
        // A parent's step precedes those of its children, so its rectangle already belongs to this
        // pass.
        const Rect& parent = step.parent >= 0 ? layout_[step.parent].rect->laidOutRect()
                             : step.parent == kRootRect ? root
                                                        : none;
        step.rect->ApplyIn(parent);
    }
}

void Canvas::DrawOverlay(Renderer& renderer) {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || !enabled()) return;
    Layout(false);
    DrawWalk walk{renderer, {}};
    // root is true so that the walk does not stop at this very canvas as if it were nested.
    walk.Node(go, CanvasToScreenMatrix(), ViewMatrix(), 1.0f, true);
}

Graphic* Canvas::RaycastGraphic(Vec2 screen) const {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || !enabled()) return nullptr;
    // The query is const to callers, yet the walk needs current positions and rectangles, which
    // only a layout writes.
    const_cast<Canvas*>(this)->Layout(false);
    HitWalk walk{screen, nullptr};
    walk.Node(go, CanvasToScreenMatrix(), true, true, nullptr);
    return walk.hit;
}

IPointerHandler* Canvas::Raycast(Vec2 screen, GameObject** hitObject) {
    if (hitObject) *hitObject = nullptr;
    Graphic* g = RaycastGraphic(screen);
    if (!g) return nullptr;
    GameObject* stop = gameObject();
    // The climb ends at the canvas object, so handlers above it are not considered. Disabled
    // handlers are skipped, and the press goes on to the next one up.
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

// Repeat calls cost little: once registered it returns at once, and until an Input system exists
// each Update tries again.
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
    // The stored pointer is only compared until it proves to be the current system, so a destroyed
    // one is not dereferenced.
    if (eng && eng->GetSystem<Input>() == registeredWith_) registeredWith_->RemoveRaycaster(this);
    registeredWith_ = nullptr;
}

void Canvas::OnEnable() { Register(); }
void Canvas::OnDisable() { Unregister(); }
// The input system may be installed after the canvas woke.
void Canvas::Update() { Register(); }

Canvas* Canvas::Of(const GameObject* go) {
    // The search starts at the object itself, so a canvas object belongs to its own canvas.
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace engine
