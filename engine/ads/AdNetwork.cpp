/*
 * Simulates an ad network with one timer queue: requests put callbacks into pending_, and Tick
 * advances clock_ by unscaled time and runs those that are due. A loaded FullScreenAd points back
 * to the network, whose showing_ holds the one ad on screen from BeginShow to CloseShowing.
 * Banners belong to their callers and are tracked only weakly. Ads and banners keep a plain
 * pointer to the network, so it has to outlive their use of it.
 */
#include "engine/ads/AdNetwork.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Random.h"

namespace engine {

AdNetwork::AdNetwork(AdNetworkBehaviour behaviour) : behaviour_(std::move(behaviour)) {}
AdNetwork::~AdNetwork() = default;

// The delay counts from clock_ as the last Tick left it: at 10, a 0.4 s load is due at 10.4. Even
// a delay of 0 waits for a Tick.
void AdNetwork::After(float seconds, std::function<void()> f) { pending_.push_back({clock_ + seconds, std::move(f)}); }

void AdNetwork::Initialize(std::function<void()> onComplete) {
    After(0.1f, [this, onComplete] {
        initialized_ = true;
        if (onComplete) onComplete();
    });
}

// Asked when a load's latency has passed, not at the request, so a change to behaviour_ in between
// still counts. A non-empty unit error wins over the fill setting.
std::optional<AdError> AdNetwork::Decide(const std::string& unitId) {
    if (auto it = behaviour_.unitErrors.find(unitId); it != behaviour_.unitErrors.end() && !it->second.empty())
        return AdError{it->second};
    switch (behaviour_.fill) {
        case AdNetworkBehaviour::Fill::Always: return std::nullopt;
        case AdNetworkBehaviour::Fill::Never: return AdError{"No fill."};
        case AdNetworkBehaviour::Fill::Rate:
            if (Random::Value() < behaviour_.fillRate) return std::nullopt;
            return AdError{"No fill."};
    }
    return std::nullopt;
}

void AdNetwork::Load(AdFormat format, const std::string& unitId, LoadCallback callback) {
    ++loadsRequested;
    After(behaviour_.loadLatency, [this, format, unitId, callback] {
        if (auto err = Decide(unitId)) {
            if (callback) callback(nullptr, err);
            return;
        }
        auto ad = std::make_shared<FullScreenAd>();
        ad->format = format;
        ad->unitId = unitId;
        ad->network_ = this;
        if (callback) callback(ad, std::nullopt);
    });
}

std::shared_ptr<BannerView> AdNetwork::CreateBanner(const std::string& unitId, Vec2 size) {
    auto b = std::make_shared<BannerView>();
    b->unitId = unitId;
    b->size = size;
    b->network_ = this;
    banners_.push_back(b);
    return b;
}

void BannerView::Load() {
    if (!network_ || destroyed_) return;
    ++network_->loadsRequested;
    AdNetwork* net = network_;
    // The view may be dropped by its owner before the answer comes: hold it weakly.
    std::weak_ptr<BannerView> self;
    for (auto& w : net->banners_)
        if (auto s = w.lock(); s.get() == this) self = s;
    net->After(net->behaviour_.loadLatency, [net, self] {
        auto b = self.lock();
        if (!b || b->destroyed_) return;
        // A failed reload leaves loaded_ alone, so a banner filled earlier can still be shown.
        if (auto err = net->Decide(b->unitId)) {
            if (b->onLoadFailed) b->onLoadFailed(*err);
            return;
        }
        b->loaded_ = true;
        if (b->onLoaded) b->onLoaded();
    });
}

// The pointers stay valid only while the banners' owners keep them, so callers should not store
// them.
std::vector<BannerView*> AdNetwork::VisibleBanners() const {
    std::vector<BannerView*> out;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->visible()) out.push_back(b.get());
    return out;
}

void AdNetwork::LoadNative(const std::string& unitId, NativeCallback callback) {
    ++loadsRequested;
    After(behaviour_.loadLatency, [this, unitId, callback] {
        if (auto err = Decide(unitId)) {
            if (callback) callback(nullptr, err);
            return;
        }
        auto ad = std::make_shared<NativeAd>();
        ad->unitId = unitId;
        if (callback) callback(ad, std::nullopt);
    });
}

void FullScreenAd::Show(std::function<void()> onUserEarnedReward) {
    // Needs an ad owned by a shared_ptr, as Load makes it, and keeps it alive until a queued
    // failure has been delivered.
    auto self = shared_from_this();
    // A refusal does not set used_, so an ad turned down because another one is showing can be
    // shown later.
    if (used_ || !network_ || network_->showing_) {
        if (network_)
            network_->After(0, [self] {
                if (self->onFailedToShow) self->onFailedToShow(AdError{"The ad cannot be shown now."});
            });
        return;
    }
    used_ = true;
    onReward_ = std::move(onUserEarnedReward);
    network_->BeginShow(self);
}

float FullScreenAd::RewardCountdown() const {
    if (!network_ || format != AdFormat::Rewarded || earned_) return 0;
    // With videoSeconds at 5, an ad shown at clock_ 10 has 2.5 left at 12.5. The start time is the
    // network's, so the result holds for the ad on screen.
    return std::max(0.0f, network_->behaviour_.videoSeconds - static_cast<float>(network_->clock_ - network_->showingSince_));
}

void AdNetwork::BeginShow(std::shared_ptr<FullScreenAd> ad) {
    showing_ = ad;
    showingSince_ = clock_;
    ++adsShown;
    // Without autoClose no timer is queued, and the ad stays until something else calls
    // CloseShowing.
    if (!behaviour_.autoClose) return;
    if (ad->format == AdFormat::Rewarded) {
        if (behaviour_.watchVideos) After(behaviour_.videoSeconds, [this] { CloseShowing(); });
        else After(behaviour_.skipAfterSeconds, [this] { CloseShowing(); });
    } else {
        After(behaviour_.interstitialSeconds, [this] { CloseShowing(); });
    }
}

void AdNetwork::CloseShowing() {
    if (!showing_) return;
    auto ad = showing_;
    // Cleared before onClosed is queued, so that handler can show the next ad at once and a second
    // close finds nothing to do.
    showing_.reset();
    After(0, [ad] {
        if (ad->onClosed) ad->onClosed();
    });
}

void AdNetwork::Tick(float, float unscaledDeltaTime) {
    clock_ += unscaledDeltaTime;
    // A rewarded video pays once it has played to its end (the player may still close it early).
    if (showing_ && showing_->format == AdFormat::Rewarded && !showing_->earned_ &&
        clock_ - showingSince_ >= behaviour_.videoSeconds - 1e-6 && (behaviour_.watchVideos || !behaviour_.autoClose)) {
        // This comes before the due callbacks, so a video that closes itself at 5 s is paid before
        // CloseShowing runs in the same Tick. Setting earned_ first limits it to one payment, and
        // the local pointer keeps the ad alive if a handler closes it.
        auto ad = showing_;
        ad->earned_ = true;
        if (ad->onReward_) ad->onReward_();
        if (ad->onPaid) ad->onPaid();
    }
    // Due callbacks are moved out before any runs, because they may call After and grow pending_,
    // which would invalidate the iterator. What they add waits for the next Tick.
    std::vector<std::function<void()>> due;
    // A stable sort keeps callbacks with the same due time in the order they were queued.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
    auto it = pending_.begin();
    while (it != pending_.end() && it->at <= clock_ + 1e-9) {
        due.push_back(std::move(it->f));
        ++it;
    }
    pending_.erase(pending_.begin(), it);
    for (auto& f : due) f();
    // Set after the callbacks, so an ad they showed or closed counts in this frame.
    if (Engine* e = Engine::CurrentOrNull()) e->SetWorldPaused(showing_ != nullptr);
}

}  // namespace engine
