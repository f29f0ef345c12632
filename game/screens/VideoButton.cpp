/*
 * Fades a button by whether a rewarded video is ready and turns its press into a video or a
 * notice. LateUpdate polls VideoReady, which only reads the ad held by AdsController, while Offer
 * may start a load. The notice is one object held by UIController, so its pending hide is shared
 * by all buttons.
 */
#include "game/screens/VideoButton.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/foundation/Language.h"
#include "game/screens/UIController.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"

namespace {
// The notice's pending hide: a new notice restarts it.
engine::Tween& NoticeHide() {
    static engine::Tween hide;
    return hide;
}
}  // namespace

VideoButton* VideoButton::Attach(engine::Button* button) {
    if (!button) return nullptr;
    engine::GameObject* go = button->gameObject();
    // Checked apart from the component, so a button that already has a group keeps it, and a
    // second Attach adds nothing.
    if (!go->GetComponent<engine::UIGroup>()) go->AddComponent<engine::UIGroup>();
    if (auto* v = go->GetComponent<VideoButton>()) return v;
    return go->AddComponent<VideoButton>();
}

bool VideoButton::VideoReady() {
    if (!AdsController::HasInstance()) return false;
    AdsController* ads = AdsController::Instance();
    return ads->rewarded && ads->rewarded->CanShow();
}

bool VideoButton::Offer(std::function<void()> watched, std::function<void()> notWatched) {
    AdsController* ads = AdsController::HasInstance() ? AdsController::Instance() : nullptr;
    // IsRewardedReady also starts a load when none is there, so the next press may find one.
    if (!ads || !ads->IsRewardedReady()) {
        ShowNotice();
        return false;
    }
    ads->ShowRewarded(std::move(watched), std::move(notWatched));
    return true;
}

void VideoButton::ShowNotice() {
    const std::string text = Language::TextOr("NO_VIDEO", "No video right now");
    GameTrace::Notice(text);
    UIController* ui = UIController::HasInstance() ? UIController::Instance() : nullptr;
    engine::GameObject* notice = ui ? ui->videoNotice.Get() : nullptr;
    if (!notice) return;
    if (auto* label = notice->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
    // Over everything opened since it was built.
    notice->SetAsLastSibling();
    notice->SetActive(true);
    engine::Tween& hide = NoticeHide();
    // Without this, presses at 0 s and 1 s would let the first timer hide the notice at 1.6 s
    // instead of 2.6 s.
    if (hide.IsActive()) hide.Kill(false);
    // The notice may be destroyed during the delay; the handle then gives null and the hide does
    // nothing.
    engine::Handle<engine::GameObject> h(notice);
    hide = engine::Tweens::DelayedCall(kNoticeSeconds, [h] { if (auto* n = h.Get()) n->SetActive(false); }, true);
}

void VideoButton::LateUpdate() {
    auto* button = GetComponent<engine::Button>();
    // A free button skips the video check, but still fades when interactable is off.
    looksReady_ = free || VideoReady();
    if (auto* g = GetComponent<engine::UIGroup>()) g->alpha = AlphaFor(!button || button->interactable, looksReady_);
}
