#pragma once
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class FigureData;
class Image;
class UIFigure;
}  // namespace engine

// An on/off switch. Its animator holds four states: "OnIdle" and "OffIdle" (resting), "SlideOn"
// and "SlideOff" (moving). SetOn/SetOff show a state without telling anyone; SlideOn/SlideOff
// (what a press does, through Switch) also raise onSlide with the new state. The switch figure
// plays the animation of the same name as each state; without one, a plain knob and the track
// colour follow the state. Both run on real time, so the switch moves in a frozen game.
class UISlider : public engine::ComponentOf<UISlider> {
public:
    engine::Handle<engine::Animator> anim;
    engine::UIEvent<bool> onSlide;
    bool on = true;

    // The switch's figure (animations "OnIdle", "OffIdle", "SlideOn", "SlideOff").
    engine::Handle<engine::UIFigure> figure;

    // The look: the knob slides by knobTravel canvas units each side of the centre.
    engine::Handle<engine::GameObject> knob;
    engine::Handle<engine::Image> track;
    float knobTravel = 50;
    engine::Color onColor = engine::Color::Hex(0x4caf50);
    engine::Color offColor = engine::Color::Hex(0x8d8d8d);

    bool On() const { return on; }
    // Stores the state and raises onSlide with it.
    void On(bool value);
    void SetOn();
    void SetOff();
    void SlideOn();
    void SlideOff();
    void Switch();

    // How far the knob is towards "on", 0..1.
    float knobPosition() const { return knob01_; }

    void Start() override;
    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The animator states a switch needs, with their lengths.
    static void AddStates(engine::Animator& animator, float slideSeconds = 0.15f);

    // Dresses the switch with its figure, drawn width canvas units wide on the switch: the slides
    // take as long as the figure's, and the plain knob and track colour step aside. Null (the
    // plain look kept) when data is null or lacks one of the four animations.
    engine::UIFigure* UseFigure(const engine::FigureData* data, float width);
    static constexpr const char* kStates[4] = {"OnIdle", "OffIdle", "SlideOn", "SlideOff"};

private:
    void PlayState(const char* state);
    void ShowLook();
    float knob01_ = 1;
};
