/*
 * Runs the wheel from opening to paid prize. OnOpen shuffles the rewards and pairs reward k with
 * slot k, then shows either the free spin or the countdown. SpinFree and SpinWatch both lead to
 * Spin, which draws the slot first and then starts SpinTheWheel; when the wheel rests, its
 * callback calls ClaimReward, which grants an item at once or hands gold to PayGold through
 * pendingGold_. The spinning_ flag blocks a second spin until the prize is settled, and OnClose
 * settles a spin still under way before hiding the panel.
 */
#include "game/screens/LuckyWheelPanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/ItemData.h"
#include "game/data/Utils.h"
#include "game/foundation/Tools.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/art/ArtNames.h"
#include "game/profile/DataController.h"
#include "game/screens/LuckyWheelItem.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"

using engine::GameObject;
using Corvane::Tools::Tools;

namespace {
const char* kTraceName = "LuckyWheelPanel";

void SetShown(const engine::Handle<engine::Button>& b, bool on) {
    if (auto* p = b.Get()) p->gameObject()->SetActive(on);
}
void SetInteractable(const engine::Handle<engine::Button>& b, bool on) {
    if (auto* p = b.Get()) p->interactable = on;
}

// A gold amount as the configuration writes it: a decimal whole number. Anything else, and a
// negative amount, pays nothing (logged).
int32_t ParseGold(const std::string& text) {
    // Parsed in 64 bits, so 3000000000 is read whole and then refused by the range test. The
    // spaces around the number are trimmed because from_chars does not skip them: " 500 " pays
    // 500, while "500x" stops before the end and pays nothing.
    int64_t v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last || v < 0 || v > std::numeric_limits<int32_t>::max()) {
        engine::Log::Errorf("lucky wheel: reward value \"{}\" is not a gold amount; it pays nothing", text);
        return 0;
    }
    return static_cast<int32_t>(v);
}

// An id the shop could hand out: three or four digits, category 1 or 2.
bool IsItemId(const std::string& id) {
    if (id.size() != 3 && id.size() != 4) return false;
    if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return id[0] == '1' || id[0] == '2';
}
}  // namespace

void LuckyWheelPanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(wheel);
    map.Remap(btnFreeSpin);
    map.Remap(btnWatchSpin);
    map.Remap(txtCountDown);
    map.Remap(txtWon);
    map.Remap(txtGold);
    map.Remap(iconGold);
    map.Remap(items);
    map.Remap(btnClose);
}

double LuckyWheelPanel::Now() const {
    return Tools::ConvertToUnixTime(engine::Engine::Current().device().LocalNow());
}

double LuckyWheelPanel::SecondsToFreeSpin() const {
    // The stored time of the last free spin plus 1800 seconds, less the present: a spin made 600
    // seconds ago leaves 1200.
    return DataController::Instance()->data.luckyWheelTimestamp + kFreeSpinMinutes * 60 - Now();
}

std::string LuckyWheelPanel::CountdownText(double remainingSeconds) {
    // The minutes and seconds components of the time left, each truncated; hours are not shown.
    const auto total = static_cast<int64_t>(std::trunc(remainingSeconds));
    const int64_t minutes = (total / 60) % 60;
    const int64_t seconds = total % 60;
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

float LuckyWheelPanel::WheelAngle() const {
    GameObject* w = wheel.Get();
    if (!w) return 0;
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330.
    float a = std::fmod(w->localRotation(), 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}

void LuckyWheelPanel::Start() { OnGoldChange(); }

void LuckyWheelPanel::OnGoldChange() {
    if (auto* t = txtGold.Get()) t->SetText(fmt::format("{}", DataController::Instance()->Gold()));
}

// The two spin buttons stand in the same place, so exactly one of them is shown. The countdown is
// hidden through the parent of its text, which takes the caption away with it.
void LuckyWheelPanel::ShowFreeSpin(bool freeSpinReady) {
    SetShown(btnFreeSpin, freeSpinReady);
    SetShown(btnWatchSpin, !freeSpinReady);
    if (auto* t = txtCountDown.Get())
        if (GameObject* box = t->gameObject()->parent()) box->SetActive(!freeSpinReady);
}

// Flag and buttons change together. The end of a spin has to come through here with false, or the
// panel stays locked with its close button disabled.
void LuckyWheelPanel::SetSpinning(bool on) {
    spinning_ = on;
    SetInteractable(btnFreeSpin, !on);
    SetInteractable(btnWatchSpin, !on);
    SetInteractable(btnClose, !on);
}

void LuckyWheelPanel::OnOpen() {
    Panel::OnOpen();
    if (auto* t = txtWon.Get()) t->gameObject()->SetActive(false);
    GameTrace::PanelOpened(kTraceName);
    AdsController::Instance()->HideBanner();
    AdsController::Instance()->ShowBannerMedium();
    // The balance may have changed elsewhere since the panel was last shown.
    OnGoldChange();

    rewards = Utils::Instance()->luckyWheelRewardData;
    // Shuffles the panel's own copy, so the configured order stays as it is. From here on the
    // index in rewards is also the slot number, which the draw, the stopping angle and the payment
    // rely on.
    Tools::Shuffle(rewards);
    if (rewards.size() != static_cast<size_t>(kSlots))
        engine::Log::Warningf("lucky wheel: {} rewards configured for {} slots; only slots with a reward can win",
                              rewards.size(), kSlots);
    for (size_t k = 0; k < items.size(); ++k) {
        LuckyWheelItem* item = items[k].Get();
        if (!item) continue;
        if (k < rewards.size()) {
            item->Init(rewards[k]);
        } else {
            // A slot without a reward cannot be won; it shows nothing.
            item->reward = {};
            if (auto* img = item->icon.Get()) img->SetSprite("");
            if (auto* t = item->txtQty.Get()) t->SetText("");
        }
    }

    SetSpinning(false);
    const double elapsedMinutes = (Now() - DataController::Instance()->data.luckyWheelTimestamp) / 60.0;
    if (elapsedMinutes >= kFreeSpinMinutes) {
        ShowFreeSpin(true);
    } else {
        ShowFreeSpin(false);
        CCountdown = StartCoroutine(ICountdown());
    }
}

engine::Routine LuckyWheelPanel::ICountdown() {
    for (;;) {
        const double remaining = SecondsToFreeSpin();
        if (remaining <= 0) {
            ShowFreeSpin(true);
            co_return;
        }
        if (auto* t = txtCountDown.Get()) t->SetText(CountdownText(remaining));
        // Once a second, just after the shown second has run out, so no second is skipped or
        // shown late; a time on the second itself changes at once.
        const double untilNextSecond = remaining - std::floor(remaining);
        // With 89.4 seconds left it shows 01:29 and waits 0.41 seconds; about 88.99 then remain,
        // which shows 01:28. The time left is worked out anew from the clock on each pass, so
        // small delays do not add up.
        co_await engine::WaitForSecondsRealtime(static_cast<float>(untilNextSecond) + 0.01f);
    }
}

void LuckyWheelPanel::SpinFree() {
    if (spinning_ || SecondsToFreeSpin() > 0) return;
    // The clock restarts only for a spin that really began; a refused one leaves the free spin
    // available.
    if (!Spin()) return;
    // Stored before the countdown starts: ICountdown reads this time in its first pass, and with
    // the old value it would find the wait over and show the free button again.
    DataController::Instance()->data.luckyWheelTimestamp = Now();
    ShowFreeSpin(false);
    if (CCountdown.Running()) StopCoroutine(CCountdown);
    CCountdown = StartCoroutine(ICountdown());
}

void LuckyWheelPanel::SpinWatch() {
    if (spinning_) return;
    // The panel may be gone or closed by the time the video ends, so the callback holds a handle
    // and looks it up again instead of keeping a raw pointer.
    engine::Handle<LuckyWheelPanel> self(this);
    VideoButton::Offer(
        [self] {
            LuckyWheelPanel* p = self.Get();
            if (p && p->IsOpen()) p->Spin();
        },
        nullptr);
}

bool LuckyWheelPanel::Spin() {
    if (spinning_ || !IsOpen()) return false;
    // Only rewards that have a slot on the wheel can be drawn: a wheel asked to stop in a slot
    // it does not have would turn forever.
    const size_t n = std::min({rewards.size(), items.size(), static_cast<size_t>(kSlots)});
    if (n == 0) {
        engine::Log::Error("lucky wheel: no reward to spin for");
        return false;
    }
    // Weight k belongs to slot k, so the drawn index can be used as the slot without translation.
    std::vector<int> weights;
    for (size_t k = 0; k < n; ++k) weights.push_back(rewards[k].rate);
    int index = Tools::GetRandomByRate(weights);
    if (index < 0) {
        // The spin is already paid for (a free spin's clock, a video): a wheel whose every slot
        // has rate 0 still gives one of them.
        engine::Log::Error("lucky wheel: no slot has a rate above 0; every slot gets the same odds");
        index = engine::Random::Range(0, static_cast<int>(n));
    }
    if (static_cast<size_t>(index) >= n) return false;
    // Kept for OnClose, which claims this slot itself if the wheel is stopped early.
    lastDrawn_ = index;
    if (auto* t = txtWon.Get()) t->gameObject()->SetActive(false);
    SetSpinning(true);
    engine::Handle<LuckyWheelPanel> self(this);
    spinRoutine_ = StartCoroutine(SpinTheWheel(index, kSpinSeconds, [self, index] {
        if (auto* p = self.Get()) p->ClaimReward(index);
    }));
    return true;
}

// Turns the wheel in two phases. With a duration of 5, t starts at 4 and falls to 1, so the first
// phase lasts about 3 seconds while the turn per frame shrinks from about 32 to about 8 degrees at
// speed 8. The second keeps that last pace until the angle lies inside the drawn slot. The
// callback comes last, once the wheel rests.
engine::Routine LuckyWheelPanel::SpinTheWheel(int slot, float duration, std::function<void()> callback) {
    SoundController::Instance()->PlaySound("sfx_spin");
    float t = duration - 1;
    while (t > 1) {
        t -= engine::Time::deltaTime();
        if (GameObject* w = wheel.Get()) w->SetLocalRotation(w->localRotation() + t * speed);
        co_await engine::NextFrame();
    }
    // Both edges are drawn in by 10 to 20 degrees, so the wheel does not rest near a border and
    // the range stays 20 to 40 degrees wide. Slot 2 covers 120 to 180; with 15 drawn twice it
    // stops between 135 and 165.
    const float low = static_cast<float>(slot) * 60 + engine::Random::Range(10.0f, 20.0f);
    const float high = static_cast<float>(slot) * 60 + 60 - engine::Random::Range(10.0f, 20.0f);
    // The last turns are at the final speed; a step wider than the stop range could jump over it
    // on every turn, so it is held inside the range.
    const float step = std::clamp(t * speed, 0.5f, std::max(0.5f, high - low));
    for (;;) {
        const float a = WheelAngle();
        if (a <= high && a >= low) break;
        // Without a wheel object the angle stays 0, which lies in no stop range, so the loop has
        // to end here; the prize is still claimed below.
        if (GameObject* w = wheel.Get()) w->SetLocalRotation(w->localRotation() + step);
        else break;
        co_await engine::NextFrame();
    }
    if (callback) callback();
}

// Settles the drawn slot. An item the player lacks is granted on the spot; coins, a malformed id
// and an item already owned become gold, which waits in pendingGold_ until PayGold moves it into
// the balance. An index without a reward only unlocks the panel.
void LuckyWheelPanel::ClaimReward(int index, bool fly) {
    if (index < 0 || static_cast<size_t>(index) >= rewards.size()) {
        SetSpinning(false);
        return;
    }
    const LuckyWheelReward& reward = rewards[static_cast<size_t>(index)];
    DataController* dc = DataController::Instance();
    int32_t gold = 0;
    if (reward.type == LuckyWheelRewardType::Coin) {
        gold = ParseGold(reward.value);
    } else if (!IsItemId(reward.value)) {
        engine::Log::Errorf("lucky wheel: reward value \"{}\" is not an item id; it pays {} gold", reward.value,
                            kOwnedItemGold);
        gold = kOwnedItemGold;
    } else if (!dc->HasItem(reward.value)) {
        dc->GainItem(reward.value, false);
        ShowWon(WonText(0, reward.value));
        LuckyWheelItem* item = static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)].Get()
                                                                         : nullptr;
        if (item && item->icon) engine::Tweens::PunchScale(item->icon->gameObject(), {0.4f, 0.4f}, 0.5f);
        // No coins fly for an item, so PayGold will not unlock the panel; it is done here.
        SetSpinning(false);
        return;
    } else {
        // Starts from 100 and takes the price of the first catalogue entry with this id, if that
        // price is in gold and above 0: an owned item priced at 700 gold pays 700, one with
        // another cost type pays 100.
        gold = kOwnedItemGold;
        for (const ItemData& entry : Utils::Instance()->itemData)
            if (entry.itemId == reward.value) {
                if (entry.costType == CostType::Gold && entry.value > 0) gold = entry.value;
                break;
            }
    }
    // Set before the coins start: from now on OnClose sees a claimed prize and only pays it,
    // instead of claiming the slot a second time.
    pendingGold_ = gold;
    ShowWon(WonText(gold, {}));
    LuckyWheelItem* item = static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)].Get() : nullptr;
    GameObject* dest = iconGold.Get();
    if (!fly || !item || !dest || !IsOpen()) {
        PayGold();
        return;
    }
    engine::Handle<LuckyWheelPanel> self(this);
    Utils::Instance()->SpawnGold(item->IconGold(), dest, 1, 10, [self] {
        if (auto* p = self.Get()) p->PayGold();
    });
}

std::string LuckyWheelPanel::WonText(int32_t gold, const std::string& newItemId) {
    if (newItemId.empty()) return fmt::format("+{}", gold);
    return ItemData::GetItem(newItemId).ItemType() == ItemType::Skin ? "NEW SKIN!" : "NEW WEAPON!";
}

void LuckyWheelPanel::ShowWon(const std::string& text) {
    engine::Text* t = txtWon.Get();
    if (!t) return;
    t->SetText(text);
    t->gameObject()->SetActive(true);
    engine::Tweens::Kill(t->gameObject(), true);
    engine::Tweens::PunchScale(t->gameObject(), {0.35f, 0.35f}, 0.5f).SetUpdate(true);
}

void LuckyWheelPanel::PayGold() {
    // Tests whether an amount is waiting, not whether it is above 0: a prize of 0 gold still
    // passes and unlocks the panel. The amount is cleared on payment, so calling this again pays
    // nothing more.
    if (!pendingGold_) return;
    // Added in 64 bits and capped at the 32-bit maximum, so a balance near 2147483647 stops there
    // rather than overflowing.
    const int64_t sum = static_cast<int64_t>(DataController::Instance()->Gold()) + *pendingGold_;
    pendingGold_.reset();
    DataController::Instance()->SetGold(
        static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    if (auto* t = txtGold.Get()) Utils::Instance()->PlayChangeGoldEffect(t, nullptr);
    SetSpinning(false);
}

void LuckyWheelPanel::OnClose() {
    // Read before the base class hides the panel, or the closing would go untraced.
    const bool wasOpen = IsOpen();
    // A spin already drawn is the player's: closing while the wheel turns or the coins fly pays
    // the prize at once instead of dropping it.
    if (spinning_ && !pendingGold_ && spinRoutine_.Running()) {
        // Stopped before the claim, so the wheel's own callback cannot claim the same slot again.
        StopCoroutine(spinRoutine_);
        ClaimReward(lastDrawn_, false);
    }
    PayGold();
    SetSpinning(false);
    if (CCountdown.Running()) StopCoroutine(CCountdown);
    Panel::OnClose();
    AdsController::Instance()->HideBannerMedium();
    AdsController::Instance()->ShowBanner();
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

// --- layout

namespace {
using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;
constexpr float kWheelSize = 720;
constexpr float kSlotRadius = 232;
}  // namespace

LuckyWheelPanel* LuckyWheelPanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "LuckyWheelPanel", parent);
    auto* panel = root.Add<LuckyWheelPanel>();
    engine::Handle<LuckyWheelPanel> self(panel);

    // Everything stands above the bottom 500 units, where the medium banner shows while the wheel is open.
    Node box = b.Image("Box", root, ArtNames::kPanel).Anchor({0.5f, 0.5f}).Pos(0, 150).Size(980, 1350);
    PanelTitle(b, box, "LUCKY WHEEL", 0, {760, 190}, 90, 48, 52);
    panel->btnClose = b.Button("BtnClose", box, "", [self] { if (auto* p = self.Get()) p->OnClose(); })
                          .Sprite(ArtNames::kIconClose).Anchor({1, 1}).Size(120, 120).Pos(-40, -40).button();

    Node pill = b.Image("Gold", box, ArtNames::kGoldCounter).Anchor({0, 1}).Pivot({0, 1}).Pos(30, -120)
                    .Size(300, 100).Raycast(false);
    Node coin = b.Image("IconGold", pill, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(50, 0).Size(88, 88).Raycast(false);
    panel->iconGold = coin.go();
    panel->txtGold = b.Label("TxtGold", pill, "0", 52).Anchor({0, 0}, {1, 1}).Stretch(96, 0, 18, 0).BestFit().text();

    // The disc turns; the rim, the hub and the pointer stay.
    const float wheelY = -235 - kWheelSize / 2;
    Node disc = b.Image("Wheel", box, ArtNames::kWheelDisc).Anchor({0.5f, 1}).Pos(0, wheelY).Size(kWheelSize, kWheelSize)
                    .Raycast(false);
    panel->wheel = disc.go();
    for (int k = 0; k < kSlots; ++k) {
        // Slot k covers 60k to 60k + 60 degrees clockwise from the top of the disc.
        const float theta = (60.0f * static_cast<float>(k) + 30.0f) * engine::kDeg2Rad;
        // Slot 1 has its middle at 90 degrees, which puts it at x 232, y 0, on the right of the
        // disc; the turn of -90 degrees below makes it stand upright at the top once the wheel has
        // turned by 90.
        Node slot = b.Group(fmt::format("Slot{}", k), disc).Anchor({0.5f, 0.5f})
                        .Pos(kSlotRadius * std::sin(theta), kSlotRadius * std::cos(theta)).Size(170, 200);
        slot.go()->SetLocalRotation(-(60.0f * static_cast<float>(k) + 30.0f));
        auto* item = slot.Add<LuckyWheelItem>();
        Node icon = b.Image("Icon", slot, ArtNames::kIconGold).Anchor({0.5f, 0.5f}).Pos(0, 30).Size(110, 110)
                        .Raycast(false);
        icon.image()->nativeHeight = 110;
        item->icon = icon.image();
        item->txtQty = b.Label("TxtQty", slot, "", 50).Anchor({0.5f, 0.5f}).Pos(0, -55).Size(180, 64).BestFit().text();
        // Added in slot order, since items[k] has to be the slot that rewards[k] fills.
        panel->items.emplace_back(item);
    }
    b.Image("Hub", box, ArtNames::kWheelHub).Anchor({0.5f, 1}).Pos(0, wheelY).Size(130, 130).Raycast(false);
    b.Image("Pointer", box, ArtNames::kWheelPointer).Anchor({0.5f, 1}).Pos(0, -235).Size(110, 143).Raycast(false);

    panel->txtWon = b.Label("TxtWon", box, "", 84).Anchor({0.5f, 0}).Pos(0, 372).Size(800, 96).BestFit()
                        .TextColor(kPanelGold).Active(false).text();
    Node countdown = b.Image("CountDown", box, ArtNames::kPanelDark).Anchor({0.5f, 0}).Pos(0, 262).Size(600, 96)
                         .Raycast(false);
    b.Label("Caption", countdown, "FREE SPIN IN", 44).Anchor({0, 0}, {0.62f, 1}).Stretch(24, 10, 0, 10).BestFit();
    panel->txtCountDown = b.Label("TxtCountDown", countdown, "30:00", 60).Anchor({0.62f, 0}, {1, 1})
                              .Stretch(0, 8, 24, 8).BestFit().TextColor(kPanelGold).text();

    panel->btnFreeSpin = b.Button("BtnFreeSpin", box, "FREE SPIN", [self] { if (auto* p = self.Get()) p->SpinFree(); })
                             .Sprite(ArtNames::kButtonGreen).Anchor({0.5f, 0}).Pos(0, 118).Size(600, 160).Font(80)
                             .button();
    Node watch = b.Button("BtnWatchSpin", box, "", [self] { if (auto* p = self.Get()) p->SpinWatch(); })
                     .Sprite(ArtNames::kButtonOrange).Anchor({0.5f, 0}).Pos(0, 118).Size(600, 160);
    // The button's own label gives way to the icon and text added below.
    if (auto* l = watch.label()) l->gameObject()->SetActive(false);
    b.Image("IconAds", watch, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(110, 0).Size(110, 110).Raycast(false);
    b.Label("Text", watch, "SPIN", 84).Anchor({0, 0}, {1, 1}).Stretch(180, 10, 50, 10).BestFit();
    panel->btnWatchSpin = watch.button();
    VideoButton::Attach(watch.button());

    root.Active(false);
    return panel;
}
