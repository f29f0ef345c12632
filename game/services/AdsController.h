#pragma once
#include <functional>

#include "game/foundation/Singleton.h"

// Advertising, as the rest of the game asks for it.
// This is the no-network stand-in: no ad ever loads, so nothing is ever shown, readiness is
// always false and ShowRewarded calls neither of its actions. The advertising work replaces
// the bodies and keeps these signatures.
class AdsController : public engine::ComponentOf<AdsController, Corvane::Tools::Singleton<AdsController>> {
public:
    std::function<void()> OnRewardedCompleted;
    std::function<void()> OnRewardedSkiped;
    std::function<void()> OnInterstitialClosed;
    bool isRewarded = false;
    bool isBannerShown = false;
    float timeShowInter = -60;
    float timeShowAppOpen = -10;
    bool firstLoadInterstitial = false;
    bool nativeLoaded = false;

    void ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip);
    bool IsRewardedReady();
    void ShowInterstitial();
    bool IsInterstitialReady();
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void ShowBannerMedium();
    void HideBannerMedium();
    bool IsAppOpenAdsReady() { return false; }
    bool IsNativeAdReady() { return nativeLoaded; }
};
