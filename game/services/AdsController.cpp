/*
 * Loads and shows the game's ads through the engine's AdNetwork. Start initialises the network and
 * then requests every kind except the normal banner, which ShowBanner creates on demand.
 * Full-screen ads are kept in members until shown, and closing one starts the load of the next.
 * Interstitials must pass a time, a level and a calm check; a request stopped only by the last
 * waits for Update. The show paths share two clocks, so that one ad can hold back another. Load
 * callbacks check a weak alive_ token, because an answer may come after the controller is gone.
 */
#include "game/services/AdsController.h"

#include "engine/Engine.h"
#include "engine/config/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/services/ServicesController.h"

namespace {
// While isTestAds is set, the id accessors below return these in place of the configured ids.
constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestNative = "ca-app-pub-3940256099942544/2247696110";
float GameClock() { return engine::Time::time(); }
}  // namespace

// The ids are copied once, here; a later change of the settings does not reach a controller that
// already exists.
AdsController::AdsController() {
    const auto& s = engine::Settings::Current();
    appId = s.appId;
    appOpenId = s.appOpenId;
    bannerId = s.bannerId;
    interstitialHighId = s.interstitialHighId;
    interstitialMediumId = s.interstitialMediumId;
    interstitialLowId = s.interstitialLowId;
    rewardedHighId = s.rewardedHighId;
    rewardedMediumId = s.rewardedMediumId;
    rewardedLowId = s.rewardedLowId;
    nativeId = s.nativeId;
    isTestAds = s.isTestAds;
}

// A copy is configured like the original but holds no ads of its own.
AdsController::AdsController(const AdsController& o)
    : ComponentOf(o), appId(o.appId), appOpenId(o.appOpenId), bannerId(o.bannerId),
      interstitialHighId(o.interstitialHighId), interstitialMediumId(o.interstitialMediumId),
      interstitialLowId(o.interstitialLowId), rewardedHighId(o.rewardedHighId),
      rewardedMediumId(o.rewardedMediumId), rewardedLowId(o.rewardedLowId), nativeId(o.nativeId),
      requestBannerDelay(o.requestBannerDelay), requestInterstitialDelay(o.requestInterstitialDelay),
      requestRewardedDelay(o.requestRewardedDelay), isTestAds(o.isTestAds) {}

std::string AdsController::AppOpenId() const { return isTestAds ? kTestAppOpen : appOpenId; }
std::string AdsController::BannerId() const { return isTestAds ? kTestBanner : bannerId; }
// In test mode the high, medium and low ids are the same unit, so a failing LoadChain asks for
// that unit three times.
std::string AdsController::InterstitialHighId() const { return isTestAds ? kTestInterstitial : interstitialHighId; }
std::string AdsController::InterstitialMediumId() const { return isTestAds ? kTestInterstitial : interstitialMediumId; }
std::string AdsController::InterstitialLowId() const { return isTestAds ? kTestInterstitial : interstitialLowId; }
std::string AdsController::RewardedHighId() const { return isTestAds ? kTestRewarded : rewardedHighId; }
std::string AdsController::RewardedMediumId() const { return isTestAds ? kTestRewarded : rewardedMediumId; }
std::string AdsController::RewardedLowId() const { return isTestAds ? kTestRewarded : rewardedLowId; }
std::string AdsController::NativeId() const { return isTestAds ? kTestNative : nativeId; }
// Read through Utils at each call and not copied, so ShowInterstitial checks against the values
// held at that moment.
const AdsConfig& AdsController::adsConfig() const { return Utils::Instance()->adsConfig; }

// May be null, so each user checks it before asking for an ad.
engine::AdNetwork* AdsController::Network() const { return engine::Engine::Current().GetService<engine::AdNetwork>(); }

void AdsController::Start() {
    engine::AdNetwork* net = Network();
    if (!net) {
        engine::Log::Error("no advertising network: ads stay off");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Nothing is requested before the network reports that it is initialised. The medium banner is
    // loaded ahead here, so that a panel can show it when it opens.
    net->Initialize([this, alive] {
        if (alive.expired()) return;
        RequestAppOpen();
        RequestInterstitial();
        RequestRewarded();
        RequestNativeAd();
        RequestBannerMedium();
    });
}

void AdsController::OnApplicationPause(bool paused) {
    // Only the return to the game counts; going into the background shows nothing.
    if (!paused) ShowAppOpenAd();
}

// Tries the high id, then medium, then low, moving on only when a load fails. onLoaded runs at
// most once per chain. When low fails too, the chain ends with a log line, and nothing is retried
// until the next request.
void AdsController::LoadChain(engine::AdFormat format, std::string high, std::string medium, std::string low,
                              const char* kind, std::function<void(std::shared_ptr<engine::FullScreenAd>)> onLoaded) {
    engine::AdNetwork* net = Network();
    if (!net) return;
    std::weak_ptr<bool> alive = alive_;
    std::string k = kind;
    // The steps are built last to first, because each one captures the next by value. The copies
    // keep the ids and callbacks alive after LoadChain has returned.
    auto tryLow = [=](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> err) {
        // onLoaded holds a raw pointer to the controller, so this check has to come before it is
        // called.
        if (alive.expired()) return;
        if (err) {
            engine::Log::Info("Failed to load low " + k + ": " + err->message);
            return;
        }
        onLoaded(ad);
    };
    auto tryMedium = [=](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> err) {
        if (alive.expired()) return;
        if (err) {
            engine::Log::Info("Failed to load medium " + k + ": " + err->message);
            net->Load(format, low, tryLow);
            return;
        }
        onLoaded(ad);
    };
    net->Load(format, high, [=](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> err) {
        if (alive.expired()) return;
        if (err) {
            engine::Log::Info("Failed to load high " + k + ": " + err->message);
            net->Load(format, medium, tryMedium);
            return;
        }
        onLoaded(ad);
    });
}

void AdsController::RequestInterstitial() {
    LoadChain(engine::AdFormat::Interstitial, InterstitialHighId(), InterstitialMediumId(), InterstitialLowId(),
              "interstitial", [this](std::shared_ptr<engine::FullScreenAd> ad) {
                  ad->onClosed = [this] {
                      // The next load starts before the hook runs, so the hook cannot delay it.
                      RequestInterstitial();
                      if (OnInterstitialClosed) OnInterstitialClosed();
                      ServicesController::Instance()->TrackEvent("ads_show");
                  };
                  ad->onFailedToShow = [this](engine::AdError) { RequestInterstitial(); };
                  firstLoadInterstitial = true;
                  // The previous ad stays here until a new one has loaded, so readiness is decided
                  // by CanShow and not by the pointer alone.
                  interstitial = ad;
              });
}

bool AdsController::IsInterstitialReady() {
    if (interstitial && interstitial->CanShow()) return true;
    // Asking has a side effect: with no ad to show, each call starts a load. The caller still gets
    // false now, and a later call may succeed.
    RequestInterstitial();
    return false;
}

namespace {
// The profile's level. Before the gameplay scene (the splash asks for an interstitial) there is
// no profile controller yet, and making one there would leave a second owner of the profile
// behind: the stored profile is read instead.
int32_t ProfileLevel() {
    // Instance() is reached only when a controller is registered or the scene holds one, so this
    // lookup does not create one.
    if (DataController::HasInstance() || engine::Engine::Current().scenes().FindObjectOfType<DataController>())
        return DataController::Instance()->Level();
    PlayerData stored;
    std::vector<std::string> problems;
    auto text = engine::Engine::Current().store().Find(DataController::kStoreKey);
    if (text && PlayerData::FromJson(*text, stored, problems)) return stored.level;
    // A missing or unreadable profile counts as level 0, which ShowInterstitial refuses whenever
    // the configured level is above 0.
    return 0;
}
}  // namespace

bool AdsController::ShowInterstitial() {
    // With a configured time of 30 and the last ad at 100, a request at 120 is refused and one at
    // 130 passes. Refusals by time or level are dropped, not remembered.
    if (GameClock() - timeShowInter < static_cast<float>(adsConfig().time)) return false;
    if (ProfileLevel() < adsConfig().level) return false;
    if (isCalm_ && !isCalm_()) {
        // Only a request that passed the other two checks waits. It is a flag and not a count, so
        // several requests in a busy stretch lead to one ad.
        interstitialWaiting_ = true;
        return false;
    }
    return ShowInterstitialNow();
}

void AdsController::Update() {
    if (!interstitialWaiting_ || (isCalm_ && !isCalm_())) return;
    // Cleared before the attempt, so a waiting request gets one try. If no ad is loaded, it is
    // dropped instead of being repeated every frame. Time and level are not checked again.
    interstitialWaiting_ = false;
    ShowInterstitialNow();
}

bool AdsController::ShowInterstitialNow() {
    if (!IsInterstitialReady()) return false;
    engine::Trace::Emit("ad", {{"format", "interstitial"}});
    interstitial->Show();
    timeShowInter = GameClock();
    // Both clocks restart, so returning to the game within 10 of this moment does not add an
    // app-open ad on top.
    timeShowAppOpen = GameClock();
    return true;
}

void AdsController::RequestRewarded() {
    isRewarded = false;
    OnRewardedCompleted = nullptr;
    OnRewardedSkiped = nullptr;
    // Dropping the old ad makes VideoButton::VideoReady false until the next one arrives, which is
    // what fades the buttons. The earned flag and both callbacks are cleared with it, so nothing
    // from one video carries over to the next.
    rewarded.reset();
    LoadChain(engine::AdFormat::Rewarded, RewardedHighId(), RewardedMediumId(), RewardedLowId(), "reward",
              [this](std::shared_ptr<engine::FullScreenAd> ad) {
                  ad->onClosed = [this] {
                      // Taken into locals first, since the members can change while a callback
                      // runs. RequestRewarded comes last because it clears the flag and the
                      // callbacks.
                      auto complete = OnRewardedCompleted, skip = OnRewardedSkiped;
                      bool earned = isRewarded;
                      engine::Trace::Emit("ad_closed", {{"format", "rewarded"}, {"rewarded", earned}});
                      // The skip branch hangs on the earned flag, not on the callback: a video
                      // that was earned with an empty complete callback must not be reported as
                      // skipped.
                      if (earned) {
                          if (complete) complete();
                      } else if (skip) {
                          skip();
                      }
                      RequestRewarded();
                  };
                  ad->onFailedToShow = [this](engine::AdError) {
                      // A video that fails to show counts as skipped, so a caller that locked its
                      // screen, as WinPanel does, gets it back.
                      auto skip = OnRewardedSkiped;
                      if (skip) skip();
                      RequestRewarded();
                  };
                  ad->onPaid = [this] { isRewarded = true; };
                  rewarded = ad;
              });
}

bool AdsController::IsRewardedReady() {
    if (rewarded && rewarded->CanShow()) return true;
    RequestRewarded();
    return false;
}

void AdsController::ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip) {
    OnRewardedCompleted = std::move(onComplete);
    OnRewardedSkiped = std::move(onSkip);
    // Callers check readiness first, as VideoButton::Offer does. With no ad ready, this check
    // starts a load, which clears the two callbacks just stored, and neither is called.
    if (!IsRewardedReady()) return;
    engine::Trace::Emit("ad", {{"format", "rewarded"}});
    rewarded->Show([this] {
        isRewarded = true;
        // An earned video also restarts the interstitial's waiting time, so the player does not
        // get one straight after it.
        timeShowInter = GameClock();
        timeShowAppOpen = GameClock();
    });
}

void AdsController::RequestAppOpen() {
    engine::AdNetwork* net = Network();
    if (!net) return;
    // Cleared before loading, so a failed load leaves no ad, and the next ShowAppOpenAd asks
    // again. This format has a single id and no chain.
    appOpenAd.reset();
    std::weak_ptr<bool> alive = alive_;
    net->Load(engine::AdFormat::AppOpen, AppOpenId(),
              [this, alive](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> err) {
                  if (alive.expired()) return;
                  if (err) {
                      engine::Log::Info(err->message);
                      return;
                  }
                  appOpenAd = ad;
              });
}

bool AdsController::IsAppOpenAdsReady() const { return appOpenAd && appOpenAd->CanShow(); }

void AdsController::ShowAppOpenAd() {
    if (GameClock() - timeShowAppOpen < 10) return;
    if (IsAppOpenAdsReady()) {
        engine::Trace::Emit("ad", {{"format", "app_open"}});
        appOpenAd->onClosed = [this] { RequestAppOpen(); };
        appOpenAd->Show();
    } else {
        // This return to the game shows nothing, but the load it starts may serve a later one.
        RequestAppOpen();
    }
}

void AdsController::RequestBanner() {
    engine::AdNetwork* net = Network();
    if (!net) {
        engine::Log::Info("Failed to request banner no advertising network");
        return;
    }
    // The old view is destroyed before its replacement is made, so repeated requests do not stack
    // banners.
    if (banner) banner->Destroy();
    float width = 1080;
    banner = net->CreateBanner(BannerId(), engine::AdNetwork::AdaptiveBannerSize(width));
    std::weak_ptr<bool> alive = alive_;
    banner->onLoaded = [this, alive] {
        // ShowBanner without a view only requests one and returns; this callback completes that
        // call once the banner has loaded.
        if (!alive.expired()) ShowBanner();
    };
    banner->onLoadFailed = [this, alive](engine::AdError) {
        if (alive.expired()) return;
        // Retries after each failure for as long as the controller lives. The token is checked
        // again when the delay ends, because the controller may go away in between.
        engine::Tweens::DelayedCall(requestBannerDelay, [this, alive] { if (!alive.expired()) RequestBanner(); }, true);
    };
    banner->Load();
}

void AdsController::ShowBanner() {
    if (banner) {
        banner->Hide();
        isBannerShown = false;
    }
    if (!banner) {
        RequestBanner();
        return;
    }
    banner->Show();
    // Taken from the view and not assumed, since Show alone does not tell whether the banner is
    // up.
    isBannerShown = banner->visible();
}

void AdsController::HideBanner() {
    // The view is kept, so the next ShowBanner can reuse it without a load. DestroyBanner drops
    // it, and the next ShowBanner has to request a new one.
    if (banner) banner->Hide();
    isBannerShown = false;
}

void AdsController::DestroyBanner() {
    if (banner) banner->Destroy();
    banner.reset();
    isBannerShown = false;
}

void AdsController::RequestBannerMedium() {
    engine::AdNetwork* net = Network();
    if (!net) {
        engine::Log::Info("Failed to request banner medium no advertising network");
        return;
    }
    if (bannerMedium) bannerMedium->Destroy();
    bannerMedium = net->CreateBanner(BannerId(), engine::AdNetwork::MediumRectangleSize());
    std::weak_ptr<bool> alive = alive_;
    // Weak: the banner owns this callback, so a strong copy of itself would keep it alive forever.
    std::weak_ptr<engine::BannerView> view = bannerMedium;
    // Unlike the normal banner, this one hides itself when loaded: Start fetches it early, and
    // ShowBannerMedium puts it up later, as WinPanel does on opening.
    bannerMedium->onLoaded = [view] {
        if (auto v = view.lock()) v->Hide();
    };
    bannerMedium->onLoadFailed = [this, alive](engine::AdError) {
        if (alive.expired()) return;
        engine::Tweens::DelayedCall(requestBannerDelay, [this, alive] { if (!alive.expired()) RequestBannerMedium(); }, true);
    };
    bannerMedium->Load();
}

void AdsController::ShowBannerMedium() {
    if (bannerMedium) bannerMedium->Hide();
    if (!bannerMedium) {
        RequestBannerMedium();
        return;
    }
    bannerMedium->Show();
    isBannerShown = bannerMedium->visible();
}

void AdsController::HideBannerMedium() {
    if (bannerMedium) bannerMedium->Hide();
}

void AdsController::RequestNativeAd() {
    engine::AdNetwork* net = Network();
    if (!net) return;
    // The old picture stays in nativeAd, but ShowNativeAd refuses to use it until the new one has
    // arrived.
    nativeLoaded = false;
    std::weak_ptr<bool> alive = alive_;
    net->LoadNative(NativeId(), [this, alive](std::shared_ptr<engine::NativeAd> ad, std::optional<engine::AdError> err) {
        if (alive.expired()) return;
        if (err) {
            engine::Log::Info("Native ad failed to load: " + err->message);
            return;
        }
        nativeAd = ad;
        nativeLoaded = true;
    });
}

float AdsController::NativeScale(engine::Vec2 actualSize, int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    // Fits the longer side: a 1200 x 600 picture in a 300 x 200 box gets 0.25 and is drawn 300 x
    // 150. A square picture is fitted by height. Empty sizes return 0 above, which avoids a
    // division by zero.
    return w > h ? actualSize.x / static_cast<float>(w) : actualSize.y / static_cast<float>(h);
}

void AdsController::ShowNativeAd(engine::Vec2 actualSize, engine::SpriteRenderer* renderer, engine::Image* image) {
    if (!nativeLoaded || !nativeAd || !nativeAd->hasImage) return;
    float k = NativeScale(actualSize, nativeAd->imageWidth, nativeAd->imageHeight);
    // The picture is the network's: drawn as the "native_ad" sprite at the picture's proportions.
    float w = static_cast<float>(nativeAd->imageWidth), h = static_cast<float>(nativeAd->imageHeight);
    // The sprite renderer wins when both targets are given; the image is used only without one.
    if (renderer) {
        ShowNativeOnSprite(renderer, w, h, k);
        nativeAd->registeredIcon = RegisteredIconName(renderer);
    } else if (image) {
        image->SetSprite("native_ad");
        if (auto* rt = image->rectTransform()) rt->SetSizeDelta({w * k, h * k});
    }
    // Each shown picture is followed by a request for the next. That request clears nativeLoaded,
    // so another call before the answer returns early and leaves the target as it is.
    RequestNativeAd();
}
