/*
 * Builds interface elements as game objects and lets a layout adjust them in a chain. The Builder
 * factories create an object, give it a RectTransform and then add its picture, text or button
 * parts. They return a Node, a plain pointer that does not own the object; its setters look the
 * component up on each call. The style is read at creation, so a later change to it affects only
 * elements made afterwards.
 */
#include "engine/ui/Builder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"

namespace engine::ui {

RectTransform* Node::rect() const { return go_ ? go_->GetComponent<RectTransform>() : nullptr; }
engine::Image* Node::image() const { return go_ ? go_->GetComponent<engine::Image>() : nullptr; }
engine::Text* Node::text() const { return go_ ? go_->GetComponent<engine::Text>() : nullptr; }
engine::Button* Node::button() const { return go_ ? go_->GetComponent<engine::Button>() : nullptr; }
// The node's own text wins over the child, so the text setters work alike on a label node and on a
// button node.
engine::Text* Node::label() const {
    if (!go_) return nullptr;
    if (auto* t = text()) return t;
    if (GameObject* l = go_->Find("Label")) return l->GetComponent<engine::Text>();
    return nullptr;
}

Node& Node::Anchor(Vec2 min, Vec2 max) {
    if (auto* r = rect()) r->SetAnchors(min, max);
    return *this;
}
Node& Node::Pivot(Vec2 p) {
    if (auto* r = rect()) r->SetPivot(p);
    return *this;
}
Node& Node::Size(float w, float h) {
    if (auto* r = rect()) r->SetSizeDelta({w, h});
    return *this;
}
Node& Node::Pos(float x, float y) {
    if (auto* r = rect()) r->SetAnchoredPosition({x, y});
    return *this;
}
Node& Node::Stretch(float l, float b, float r, float t) {
    if (auto* rt = rect()) rt->Stretch(l, b, r, t);
    return *this;
}
Node& Node::Color(engine::Color c) {
    // The image comes first, so on a button this colours the background; its caption is reached
    // through TextColor.
    if (auto* i = image()) i->color = c;
    else if (auto* t = text()) t->color = c;
    return *this;
}
Node& Node::Sprite(const std::string& name) {
    if (auto* i = image()) {
        i->sprite = name;
        // The alpha is kept, so transparency set earlier in the chain survives the change of
        // picture.
        i->color = engine::Color{1, 1, 1, i->color.a};  // its own colours; a later Color() tints it
    }
    return *this;
}
Node& Node::Radius(float r) {
    if (auto* i = image()) i->cornerRadius = r;
    return *this;
}
Node& Node::Outline(float w, engine::Color c) {
    if (auto* i = image()) {
        i->outlineWidth = w;
        i->outlineColor = c;
    } else if (auto* t = text()) {
        t->outlineWidth = w;
        t->outlineColor = c;
    }
    return *this;
}
Node& Node::Font(float size) {
    if (auto* t = label()) t->fontSize = size;
    return *this;
}
Node& Node::Align(TextAlign a) {
    if (auto* t = label()) t->alignment = a;
    return *this;
}
Node& Node::TextColor(engine::Color c) {
    if (auto* t = label()) t->color = c;
    return *this;
}
Node& Node::TextOutline(float w, engine::Color c) {
    if (auto* t = label()) {
        t->outlineWidth = w;
        t->outlineColor = c;
    }
    return *this;
}
Node& Node::Wrap(bool on) {
    if (auto* t = label()) t->wrap = on;
    return *this;
}
Node& Node::BestFit(bool on) {
    if (auto* t = label()) t->bestFit = on;
    return *this;
}
Node& Node::Raycast(bool on) {
    // Only the node's own graphic is switched; a button's label child keeps its setting.
    if (auto* i = image()) i->raycastTarget = on;
    else if (auto* t = text()) t->raycastTarget = on;
    return *this;
}
Node& Node::Active(bool on) {
    if (go_) go_->SetActive(on);
    return *this;
}
Node& Node::OnClick(std::function<void()> f) {
    if (auto* b = button()) b->onClick.AddListener(std::move(f));
    return *this;
}
Node& Node::Interactable(bool on) {
    if (auto* b = button()) b->interactable = on;
    return *this;
}
Node& Node::Group(float alpha) {
    if (!go_) return *this;
    // An existing group is reused, so a second call changes the alpha instead of adding another
    // component.
    auto* g = go_->GetComponent<UIGroup>();
    if (!g) g = go_->AddComponent<UIGroup>();
    g->alpha = alpha;
    return *this;
}
Node& Node::Mask() {
    if (go_ && !go_->GetComponent<RectMask>()) go_->AddComponent<RectMask>();
    return *this;
}
Node& Node::Scale(float s) {
    if (go_) go_->SetLocalScale(s);
    return *this;
}

// Common start of the factories other than Canvas. The RectTransform is attached before the node
// is returned, so the layout setters that follow have something to act on.
Node Builder::Element(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->Apply();
    return Node(go);
}

Node Builder::Canvas(const std::string& name, GameObject* parent, Vec2 reference, float match) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    // The scaler gets its values before the Canvas component is added, so it is fully set up when
    // the canvas arrives.
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    go->AddComponent<engine::Canvas>();
    return Node(go);
}

Node Builder::Group(const std::string& name, GameObject* parent) {
    Node n = Element(name, parent);
    n.Stretch();
    return n;
}

Node Builder::Panel(const std::string& name, GameObject* parent) {
    Node n = Group(name, parent);
    n.Add<engine::Image>()->color = style.panelColor;
    return n;
}

// Unlike Group and Panel this does not stretch, so the caller sets the size, or the element keeps
// the RectTransform's default.
Node Builder::Image(const std::string& name, GameObject* parent, const std::string& sprite) {
    Node n = Element(name, parent);
    n.Add<engine::Image>()->sprite = sprite;
    return n;
}

Node Builder::Label(const std::string& name, GameObject* parent, const std::string& text, float fontSize) {
    Node n = Element(name, parent);
    auto* t = n.Add<engine::Text>();
    t->text = text;
    // A size of 0 or less selects the style's size.
    t->fontSize = fontSize > 0 ? fontSize : style.fontSize;
    t->color = style.textColor;
    t->outlineWidth = style.textOutline;
    t->outlineColor = style.outlineColor;
    // A rough box, not a measurement: 0.6 of the font size per byte, at least 200 wide. Ten ASCII
    // characters at size 48 give 288 x 67.2. size() counts bytes, so UTF-8 text beyond ASCII gets
    // a wider box.
    n.Size(std::max(200.0f, t->fontSize * 0.6f * static_cast<float>(text.size())), t->fontSize * 1.4f);
    return n;
}

Node Builder::Button(const std::string& name, GameObject* parent, const std::string& label,
                     std::function<void()> onClick) {
    Node n = Element(name, parent);
    n.Size(style.buttonSize.x, style.buttonSize.y);
    auto* img = n.Add<engine::Image>();
    img->color = style.buttonColor;
    img->cornerRadius = style.buttonRadius;
    img->outlineWidth = style.buttonOutline;
    img->outlineColor = style.outlineColor;
    auto* b = n.Add<engine::Button>();
    // Set explicitly so that the disabled tint falls on the background image.
    b->targetGraphic = img;
    // Calling an empty std::function throws, so an empty one is not registered.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    // The child's name matters: Node::label() finds it by "Label", and Font, TextColor and the
    // other text setters go through that.
    Node l = Label("Label", n, label);
    // Replaces the size guessed from the text with the button's area less the insets: 336 x 124 on
    // the default 360 x 140 button.
    l.Stretch(12, 8, 12, 8);
    return n;
}

}  // namespace engine::ui
