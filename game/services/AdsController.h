#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Math.h"
#include "game/data/AdsConfig.h"
#include "game/foundation/Singleton.h"

namespace engine {
class SpriteRenderer;
class Image;
}  // namespace engine

// Advertising for the whole game: app-open ads on return, the bottom banner and the medium
// rectangle, paced interstitials, rewarded videos and native pictures, over the engine's ad
// network. Interstitials and videos load through a high, medium, low chain of units.
class AdsController : public engine::ComponentOf<AdsController, Corvane::Tools::Singleton<AdsController>> {
public:
    AdsController();
    AdsController(const AdsController& o);

    // Configured ids (from the settings file by default) and delays.
    std::string appId, appOpenId, bannerId, interstitialHighId, interstitialMediumId, interstitialLowId,
        rewardedHighId, rewardedMediumId, rewardedLowId, nativeId;
    float requestBannerDelay = 15;
    float requestInterstitialDelay = 15;
    float requestRewardedDelay = 15;
    bool isTestAds = true;

    std::shared_ptr<engine::FullScreenAd> appOpenAd, interstitial, rewarded;
    std::shared_ptr<engine::BannerView> banner, bannerMedium;
    std::shared_ptr<engine::NativeAd> nativeAd;

    std::function<void()> OnRewardedCompleted;
    std::function<void()> OnRewardedSkiped;
    std::function<void()> OnInterstitialClosed;
    bool isRewarded = false;
    bool isBannerShown = false;
    float timeShowInter = -60;
    float timeShowAppOpen = -10;
    bool firstLoadInterstitial = false;
    bool nativeLoaded = false;

    std::string AppOpenId() const;
    std::string BannerId() const;
    std::string InterstitialHighId() const;
    std::string InterstitialMediumId() const;
    std::string InterstitialLowId() const;
    std::string RewardedHighId() const;
    std::string RewardedMediumId() const;
    std::string RewardedLowId() const;
    std::string NativeId() const;
    const AdsConfig& adsConfig() const;

    void Start() override;
    void OnApplicationPause(bool paused) override;

    void ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip);
    bool IsRewardedReady();
    // Asks for an interstitial. The pacing (adsConfig time and level) is judged now; one that is
    // due is shown at once when the moment is calm, otherwise it waits for the first calm frame
    // (checked every frame), so nothing is lost from the pacing and nothing covers an offer.
    // True when an interstitial went on screen now; false when the pacing or its loading held
    // it back, or when it waits for a calm moment.
    bool ShowInterstitial();
    bool IsInterstitialReady();
    // What counts as calm, given by whoever knows the screens (the interface): no panel opening
    // or open, no level in its first seconds or its last resolution. Without one every moment
    // is calm. The check is asked on the main thread, from ShowInterstitial and Update.
    void SetCalmMomentCheck(std::function<bool()> isCalm) { isCalm_ = std::move(isCalm); }
    bool InterstitialWaiting() const { return interstitialWaiting_; }
    void Update() override;
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RequestBannerMedium();
    void ShowBannerMedium();
    void HideBannerMedium();
    void RequestAppOpen();
    void ShowAppOpenAd();
    bool IsAppOpenAdsReady() const;
    bool IsNativeAdReady() const { return nativeLoaded; }
    void RequestInterstitial();
    void RequestRewarded();
    void RequestNativeAd();
    // Puts the native picture on the world sprite (with a trigger collider and click
    // registration) or, without one, on the UI image; then asks for the next native ad.
    void ShowNativeAd(engine::Vec2 actualSize, engine::SpriteRenderer* renderer, engine::Image* image);
    // The scale that fits a picture of w x h into actualSize (by width when wider than high).
    static float NativeScale(engine::Vec2 actualSize, int imageWidth, int imageHeight);

private:
    bool ShowInterstitialNow();
    std::function<bool()> isCalm_;
    bool interstitialWaiting_ = false;
    static void ShowNativeOnSprite(engine::SpriteRenderer* renderer, float w, float h, float k);
    static std::string RegisteredIconName(engine::SpriteRenderer* renderer);
    engine::AdNetwork* Network() const;
    void LoadChain(engine::AdFormat format, std::string high, std::string medium, std::string low,
                   const char* kind, std::function<void(std::shared_ptr<engine::FullScreenAd>)> onLoaded);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
