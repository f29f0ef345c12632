/*
 * Keeps a switch's animator state, its optional figure and its plain knob in step. State changes
 * go through PlayState, which starts the animator state and the figure's animation of the same
 * name. LateUpdate then reads the animator's current state, turns it into a knob position from 0
 * to 1, and ShowLook draws that.
 */
#include "game/screens/UISlider.h"

#include <string_view>

#include "engine/figure/Animation.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureIcon.h"
#include "engine/figure/UIFigure.h"
#include "engine/time/Time.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void UISlider::AddStates(engine::Animator& a, float slideSeconds) {
    a.AddState("OnIdle", 0, true);
    a.AddState("OffIdle", 0, true);
    a.AddState("SlideOn", slideSeconds);
    a.AddState("SlideOff", slideSeconds);
}

engine::UIFigure* UISlider::UseFigure(const engine::FigureData* data, float width) {
    if (!data) return nullptr;
    // All four animations are checked before anything changes, so a refused figure leaves the
    // plain look whole and the lookups below cannot come back null.
    for (const char* state : kStates)
        if (!data->FindAnimation(state)) return nullptr;
    const engine::Rect extent = engine::FigureIcon::Bounds(*data, "default");
    engine::ui::Builder b;
    engine::ui::Node holder = b.Group("Figure", gameObject()).Anchor({0.5f, 0.5f}).Size(width, width / 2);
    auto* fig = holder.Add<engine::UIFigure>();
    // Scales the figure to the requested width: bounds 200 wide drawn at 100 give 0.5. Empty
    // bounds fall back to 100 and avoid a division by zero.
    fig->unitScale = extent.w > 0 ? width / extent.w : 100;
    fig->unscaledTime = true;
    // A switch flips the other way at once: no blend between the two poses.
    fig->mixDuration = 0;
    fig->SetData(data);
    fig->Initialize(true);
    figure = fig;
    if (auto* a = anim.Get()) {
        a->states.clear();
        a->AddState("OnIdle", 0, true);
        a->AddState("OffIdle", 0, true);
        a->AddState("SlideOn", data->FindAnimation("SlideOn")->duration);
        a->AddState("SlideOff", data->FindAnimation("SlideOff")->duration);
    }
    if (auto* k = knob.Get()) k->SetActive(false);
    if (auto* t = track.Get()) t->color = t->color.WithAlpha(0);
    // The state list was rebuilt above, so the current resting state is started afresh.
    PlayState(on ? "OnIdle" : "OffIdle");
    return fig;
}

void UISlider::Start() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void UISlider::PlayState(const char* state) {
    // The panel may set a switch in the very frame it first shows it, before Start has run.
    if (!anim) anim = GetComponent<engine::Animator>();
    if (auto* a = anim.Get()) a->Play(state);
    if (auto* f = figure.Get()) {
        // Resting animations loop; slides play once.
        const bool resting = std::string_view(state).ends_with("Idle");
        f->state().SetAnimation(0, state, resting);
    }
}

void UISlider::On(bool value) {
    on = value;
    if (onSlide.HasListeners()) onSlide.Invoke(value);
}

// The knob jumps to its end without a slide, and onSlide stays silent.
void UISlider::SetOn() {
    PlayState("OnIdle");
    on = true;
    knob01_ = 1;
    ShowLook();
}

void UISlider::SetOff() {
    PlayState("OffIdle");
    on = false;
    knob01_ = 0;
    ShowLook();
}

void UISlider::SlideOn() {
    PlayState("SlideOn");
    On(true);
}

void UISlider::SlideOff() {
    PlayState("SlideOff");
    On(false);
}

void UISlider::Switch() {
    if (on) SlideOff();
    else SlideOn();
}

void UISlider::LateUpdate() {
    const engine::Animator::State* s = anim ? anim->CurrentState() : nullptr;
    if (!s) return;
    float target = (s->name == "OnIdle" || s->name == "SlideOn") ? 1.0f : 0.0f;
    bool sliding = s->name == "SlideOn" || s->name == "SlideOff";
    if (sliding && s->length > 0) {
        // A full slide takes the state's length: at 0.15 seconds, a 0.03 second frame moves the
        // knob by 0.2. A slide reversed midway carries on from where the knob is.
        knob01_ = engine::MoveTowards(knob01_, target, engine::Time::unscaledDeltaTime() / s->length);
    } else {
        knob01_ = target;
    }
    ShowLook();
}

void UISlider::ShowLook() {
    if (auto* k = knob.Get()) {
        // With a travel of 50, positions 0, 0.5 and 1 put the knob at -50, 0 and 50.
        float x = engine::Lerp(-knobTravel, knobTravel, knob01_);
        if (auto* rt = k->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
        else k->SetLocalPosition({x, k->localPosition().y});
    }
    if (auto* t = track.Get(); t && !figure) {
        // The blend covers the colour only; the track keeps its own alpha.
        float a = t->color.a;
        t->color = engine::Color::Lerp(offColor, onColor, knob01_).WithAlpha(a);
    }
}

void UISlider::RemapReferences(const engine::CloneMap& map) {
    map.Remap(anim);
    map.Remap(figure);
    map.Remap(knob);
    map.Remap(track);
}
