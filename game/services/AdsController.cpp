#include "game/services/AdsController.h"

void AdsController::ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip) {
    OnRewardedCompleted = std::move(onComplete);
    OnRewardedSkiped = std::move(onSkip);
    if (!IsRewardedReady()) return;
}

bool AdsController::IsRewardedReady() {
    // A fresh load would start here; it drops the actions of a pending request.
    isRewarded = false;
    OnRewardedCompleted = nullptr;
    OnRewardedSkiped = nullptr;
    return false;
}

void AdsController::ShowInterstitial() {
    if (!IsInterstitialReady()) return;
}

bool AdsController::IsInterstitialReady() { return false; }

void AdsController::RequestBanner() {}

void AdsController::ShowBanner() { isBannerShown = false; }

void AdsController::HideBanner() { isBannerShown = false; }

void AdsController::ShowBannerMedium() {}

void AdsController::HideBannerMedium() {}
