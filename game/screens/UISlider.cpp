#include "game/screens/UISlider.h"

#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void UISlider::AddStates(engine::Animator& a, float slideSeconds) {
    a.AddState("OnIdle", 0, true);
    a.AddState("OffIdle", 0, true);
    a.AddState("SlideOn", slideSeconds);
    a.AddState("SlideOff", slideSeconds);
}

void UISlider::Start() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void UISlider::PlayState(const char* state) {
    // The panel may set a switch in the very frame it first shows it, before Start has run.
    if (!anim) anim = GetComponent<engine::Animator>();
    if (auto* a = anim.Get()) a->Play(state);
}

void UISlider::On(bool value) {
    on = value;
    if (onSlide.HasListeners()) onSlide.Invoke(value);
}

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
        knob01_ = engine::MoveTowards(knob01_, target, engine::Time::unscaledDeltaTime() / s->length);
    } else {
        knob01_ = target;
    }
    ShowLook();
}

void UISlider::ShowLook() {
    if (auto* k = knob.Get()) {
        float x = engine::Lerp(-knobTravel, knobTravel, knob01_);
        if (auto* rt = k->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
        else k->SetLocalPosition({x, k->localPosition().y});
    }
    if (auto* t = track.Get()) {
        float a = t->color.a;
        t->color = engine::Color::Lerp(offColor, onColor, knob01_).WithAlpha(a);
    }
}

void UISlider::RemapReferences(const engine::CloneMap& map) {
    map.Remap(anim);
    map.Remap(knob);
    map.Remap(track);
}
