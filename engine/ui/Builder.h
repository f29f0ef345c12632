#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
class Image;
class Text;
class Button;
class Canvas;
}  // namespace engine

namespace engine::ui {

// One element being built; every setter returns the node so a layout reads as one line:
//   b.Panel("Shop", root).Anchor({0.05f, 0.1f}, {0.95f, 0.9f}).Color(Color::Hex(0x2b2d42));
// Setters for parts the element lacks (a colour on an empty container) add nothing and are
// ignored, so a typo in a layout never crashes the build of a screen.
class Node {
public:
    Node() = default;
    explicit Node(GameObject* go) : go_(go) {}
    GameObject* go() const { return go_; }
    operator GameObject*() const { return go_; }  // NOLINT: nodes stand for their objects
    RectTransform* rect() const;
    engine::Image* image() const;
    engine::Text* text() const;
    engine::Button* button() const;
    // The label of a button (its child "Label"), or the node's own text.
    engine::Text* label() const;

    Node& Anchor(Vec2 min, Vec2 max);
    Node& Anchor(Vec2 point) { return Anchor(point, point); }
    Node& Pivot(Vec2 p);
    Node& Size(float w, float h);
    Node& Pos(float x, float y);
    // Fills the anchors' span (the whole parent on an axis with point anchors) less the insets:
    // left, bottom, right, top.
    Node& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    Node& Color(engine::Color c);
    // Shows a named drawing in its own colours (a Color() after it tints the drawing).
    Node& Sprite(const std::string& name);
    Node& Radius(float r);
    Node& Outline(float width, engine::Color c = {0.1f, 0.1f, 0.15f, 1});
    Node& Font(float size);
    Node& Align(TextAlign a);
    Node& TextColor(engine::Color c);
    Node& TextOutline(float width, engine::Color c = {0.1f, 0.1f, 0.15f, 1});
    Node& Wrap(bool on = true);
    Node& BestFit(bool on = true);
    Node& Raycast(bool on);
    Node& Active(bool on);
    Node& OnClick(std::function<void()> f);
    Node& Interactable(bool on);
    Node& Group(float alpha = 1);
    Node& Mask();
    Node& Scale(float s);

    template <class T, class... A>
    T* Add(A&&... a) {
        return go_ ? go_->AddComponent<T>(std::forward<A>(a)...) : nullptr;
    }

private:
    GameObject* go_ = nullptr;
};

// Makes interface elements with the house style: bold white labels with a dark outline, rounded
// buttons big enough for a thumb. Every element gets a RectTransform.
class Builder {
public:
    struct Style {
        float fontSize = 48;
        engine::Color textColor{1, 1, 1, 1};
        float textOutline = 4;
        engine::Color outlineColor{0.1f, 0.1f, 0.15f, 1};
        engine::Color panelColor{0, 0, 0, 0.6f};
        engine::Color buttonColor = engine::Color::Hex(0x4caf50);
        float buttonRadius = 28;
        float buttonOutline = 5;
        Vec2 buttonSize{360, 140};
    };
    Style style;

    // A root canvas with a scaler (reference 1080 x 1920 unless given) in the active scene, or
    // under parent.
    Node Canvas(const std::string& name, GameObject* parent = nullptr, Vec2 reference = {1080, 1920},
                float matchWidthOrHeight = 0);
    // A full-size container without any picture.
    Node Group(const std::string& name, GameObject* parent);
    // A full-size backdrop in the panel colour that swallows the pointer.
    Node Panel(const std::string& name, GameObject* parent);
    Node Image(const std::string& name, GameObject* parent, const std::string& sprite = {});
    Node Label(const std::string& name, GameObject* parent, const std::string& text, float fontSize = 0);
    // A rounded button with a centred label child named "Label"; onClick may be empty.
    Node Button(const std::string& name, GameObject* parent, const std::string& label,
                std::function<void()> onClick = {});

private:
    Node Element(const std::string& name, GameObject* parent);
};

}  // namespace engine::ui
