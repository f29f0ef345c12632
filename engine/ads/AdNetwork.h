#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/System.h"
#include "engine/core/Math.h"

namespace engine {

enum class AdFormat { AppOpen, Banner, Interstitial, Rewarded, Native };

// How the simulated network behaves. A real network fills some requests, fails others with a
// message, takes time to load, and leaves it to the player whether a video is watched to the end.
struct AdNetworkBehaviour {
    enum class Fill { Always, Never, Rate };
    Fill fill = Fill::Always;
    float fillRate = 1;            // with Fill::Rate
    float loadLatency = 0.4f;      // real seconds from a load to its callback
    bool watchVideos = true;       // rewarded videos played to the end (else closed before the reward)
    // Headless: full-screen ads close by themselves after these real seconds. In the window the
    // player closes them (a rewarded one earns its reward when its countdown ends).
    bool autoClose = true;
    float interstitialSeconds = 1.5f;
    float videoSeconds = 5;
    float skipAfterSeconds = 1;    // a video closed early
    // Per ad unit: an error message that every load of that unit ends with ("" = normal fill).
    std::map<std::string, std::string> unitErrors;
};

struct AdError {
    std::string message;
};

class FullScreenAd;
class BannerView;
class NativeAd;

// Our advertising SDK: a simulation that behaves like a real ad network. Every callback and event
// is delivered on the main thread, in a later frame than the call that caused it.
class AdNetwork : public System {
public:
    explicit AdNetwork(AdNetworkBehaviour behaviour = {});
    ~AdNetwork() override;

    AdNetworkBehaviour& behaviour() { return behaviour_; }
    void Initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }

    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    void Load(AdFormat format, const std::string& unitId, LoadCallback callback);
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, Vec2 size);
    static Vec2 AdaptiveBannerSize(float screenWidth) { return {screenWidth, std::max(50.0f, screenWidth / 6.4f)}; }
    static Vec2 MediumRectangleSize() { return {300, 250}; }
    using NativeCallback = std::function<void(std::shared_ptr<NativeAd>, std::optional<AdError>)>;
    void LoadNative(const std::string& unitId, NativeCallback callback);

    // The full-screen ad on screen, if any; the window draws it and the player closes it.
    FullScreenAd* Showing() const { return showing_.get(); }
    void CloseShowing();
    std::vector<BannerView*> VisibleBanners() const;
    // Loads requested and ads shown so far (for tests and the trace).
    int loadsRequested = 0;
    int adsShown = 0;

    void Tick(float deltaTime, float unscaledDeltaTime) override;

private:
    friend class FullScreenAd;
    friend class BannerView;
    void After(float seconds, std::function<void()> f);
    std::optional<AdError> Decide(const std::string& unitId);
    void BeginShow(std::shared_ptr<FullScreenAd> ad);
    void EndShow(bool failed);

    AdNetworkBehaviour behaviour_;
    bool initialized_ = false;
    double clock_ = 0;
    struct Pending { double at; std::function<void()> f; };
    std::vector<Pending> pending_;
    std::shared_ptr<FullScreenAd> showing_;
    double showingSince_ = 0;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

// A loaded interstitial, rewarded or app-open ad. It can be shown once.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    AdFormat format;
    std::string unitId;
    bool CanShow() const { return !used_; }
    // onUserEarnedReward is called for a rewarded video watched to its end.
    void Show(std::function<void()> onUserEarnedReward = nullptr);
    std::function<void()> onClosed;
    std::function<void(AdError)> onFailedToShow;
    std::function<void()> onPaid;
    // The window's view: seconds left before a rewarded video pays.
    float RewardCountdown() const;
    bool rewardEarned() const { return earned_; }

private:
    friend class AdNetwork;
    AdNetwork* network_ = nullptr;
    bool used_ = false;
    bool earned_ = false;
    std::function<void()> onReward_;
};

// A banner at the bottom of the screen (adaptive or medium rectangle).
class BannerView {
public:
    std::string unitId;
    Vec2 size;
    void Load();
    void Show() { visible_ = loaded_; }
    void Hide() { visible_ = false; }
    void Destroy() { destroyed_ = true; visible_ = false; }
    bool visible() const { return visible_ && !destroyed_; }
    bool loaded() const { return loaded_; }
    std::function<void()> onLoaded;
    std::function<void(AdError)> onLoadFailed;

private:
    friend class AdNetwork;
    AdNetwork* network_ = nullptr;
    bool loaded_ = false, visible_ = false, destroyed_ = false;
};

class NativeAd {
public:
    std::string unitId;
    std::string headline = "Test native ad";
    int imageWidth = 1200, imageHeight = 628;
    bool hasImage = true;
    std::string registeredIcon;  // name of the object registered as the clickable icon
};

}  // namespace engine
