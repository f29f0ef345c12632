/*
 * Shows the defeat screen with a retry and a skip paid for by a video. Show holds the steps common
 * to each appearance; OnOpen adds the sound, the interstitial and the tracking of a new defeat,
 * while Reopen leaves these out when a skip fails. OnSkip closes the panel before the video, then
 * either moves to the next level or brings the panel back. The flag skipping_ is up from that
 * close until one of the two callbacks runs.
 */
#include "game/screens/LosePanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include "engine/figure/UIFigure.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/battle/GameplayController.h"
#include "game/data/ItemType.h"
#include "game/data/Utils.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/art/ArtNames.h"
#include "game/profile/DataController.h"
#include "game/screens/UIController.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"
#include "game/services/ServicesController.h"

using engine::GameObject;

namespace {
const char* kTraceName = "LosePanel";
}  // namespace

void LosePanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(skeCharacter);
    map.Remap(btnSkip);
}

void LosePanel::Show() {
    // Calls the base class version, not this panel's OnOpen, which would call Show again and
    // repeat the steps meant for a new defeat.
    Panel::OnOpen();
    GameTrace::PanelOpened(kTraceName);
    AdsController* ads = AdsController::Instance();
    // The small banner gives way to the medium one here, and OnClose swaps them back. The two
    // places must stay in step.
    ads->HideBanner();
    ads->ShowBannerMedium();
    UIController::Instance()->OnShowGameplay(false);
    PlayerData& d = DataController::Instance()->data;
    Utils::Instance()->GenerateCharacter(skeCharacter.Get(), d.GetEquippedItemByCategory(ItemType::Weapon),
                                         d.GetEquippedItemByCategory(ItemType::Skin), "lose");
}

void LosePanel::OnOpen() {
    // A new defeat starts with the flag down, even if an earlier skip never got its callback.
    skipping_ = false;
    Show();
    SoundController::Instance()->PlaySound("fail");
    AdsController* ads = AdsController::Instance();
    ads->ShowInterstitial();
    // Only a loss in normal play is tracked, with the player's current level number.
    if (GameplayController::Instance()->playMode == PlayMode::Normal)
        ServicesController::Instance()->TrackEvent("level_lose", "level", DataController::Instance()->Level());
    // Skip shows whether a video is ready (VideoButton) and stays pressable: without one a press
    // says so. Asking here also starts a load when none is there.
    ads->IsRewardedReady();
    if (auto* b = btnSkip.Get()) b->interactable = true;
}

// Brings the panel back after a failed video as the same defeat, so there is no second sound,
// interstitial or tracking event.
void LosePanel::Reopen() {
    Show();
    AdsController::Instance()->IsRewardedReady();
    if (auto* b = btnSkip.Get()) b->interactable = true;
}

void LosePanel::OnClose() {
    // Guards only the trace; the banners are swapped on each call, also when the panel was already
    // closed.
    const bool wasOpen = IsOpen();
    Panel::OnClose();
    AdsController* ads = AdsController::Instance();
    ads->HideBannerMedium();
    ads->ShowBanner();
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

void LosePanel::OnRetry() {
    OnClose();
    GameplayController* gc = GameplayController::Instance();
    // Passes on the current mode, so a lost challenge is retried as a challenge.
    gc->GenerateLevel(gc->playMode);
}

void LosePanel::OnSkip() {
    if (skipping_) return;
    // Closing first and then finding no video would leave an empty screen: the panel stays, with
    // the notice.
    if (!VideoButton::VideoReady()) {
        // Offered without callbacks, just for the notice: the panel is still open and skipping_
        // was not raised, so there is nothing to undo.
        VideoButton::Offer(nullptr, nullptr);
        return;
    }
    OnClose();
    // Raised before the offer, because a callback that ran at once would lower it first and the
    // flag would then stay up, blocking later skips.
    skipping_ = true;
    engine::Handle<LosePanel> self(this);
    VideoButton::Offer(
        [self] {
            if (LosePanel* p = self.Get()) p->skipping_ = false;
            // Outside the panel check, so the paid skip goes through even if the panel has been
            // destroyed. The failure callback returns early instead, as there is then nothing to
            // reopen.
            GameplayController::Instance()->NextLevel();
        },
        [self] {
            LosePanel* p = self.Get();
            if (!p) return;
            // Lowered before the panel is shown again, so the skip button answers straight away.
            p->skipping_ = false;
            p->Reopen();
        });
}

// --- layout

namespace {
using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;
}  // namespace

LosePanel* LosePanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "LosePanel", parent);
    auto* panel = root.Add<LosePanel>();
    engine::Handle<LosePanel> self(panel);

    Node title = PanelTitle(b, root, "DEFEATED", -250, {860, 215}, 110, 50, 55);
    // PanelTitle returns a node inside the ribbon, so the tint has to go on its parent.
    Node(title.go()->parent()).Color(Color::Hex(0xb0b0c0));  // a greyed ribbon for a defeat
    Node home = b.Button("BtnHome", root, "", [] { UIController::Instance()->OnHome(); })
                    .Sprite(ArtNames::kButtonRound).Anchor({0, 1}).Pivot({0, 1}).Pos(30, -40).Size(130, 130);
    b.Image("Icon", home, ArtNames::kIconHome).Size(84, 84).Raycast(false);

    // Above the medium banner at the bottom (500 units).
    Node body = b.Group("Body", root).Anchor({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size(0, 1400);
    // Heights in the body are measured from the bottom edge. The lowest button is at 620 and 170
    // high, so even if centred there it ends at 535, clear of the banner's 500.
    Node hero = b.Group("Character", body).Anchor({0.5f, 0}).Pos(0, 1060).Size(560, 600);
    auto* fig = hero.Add<engine::UIFigure>();
    fig->unitScale = 180;
    panel->skeCharacter = fig;
    b.Label("Hint", body, "Try again, or skip this level", 54).Anchor({0.5f, 0}).Pos(0, 1000).Size(960, 90)
        .BestFit();

    Node retry = b.Button("BtnRetry", body, "", [self] {
                      if (LosePanel* p = self.Get()) p->OnRetry();
                  })
                     .Sprite(ArtNames::kButtonGreen).Anchor({0.5f, 0}).Pos(0, 830).Size(640, 180);
    retry.label()->gameObject()->SetActive(false);
    b.Image("Icon", retry, ArtNames::kIconRestart).Anchor({0, 0.5f}).Pos(100, 0).Size(110, 110).Raycast(false);
    b.Label("Text", retry, "RETRY", 88).Anchor({0, 0}, {1, 1}).Stretch(170, 10, 40, 10).BestFit();

    Node skip = b.Button("BtnSkip", body, "", [self] {
                     if (LosePanel* p = self.Get()) p->OnSkip();
                 })
                    .Sprite(ArtNames::kButtonOrange).Anchor({0.5f, 0}).Pos(0, 620).Size(640, 170);
    // Kept because OnOpen and Reopen make the button pressable again.
    panel->btnSkip = skip.button();
    VideoButton::Attach(skip.button());
    skip.Add<engine::UIGroup>();
    skip.label()->gameObject()->SetActive(false);
    b.Image("IconAds", skip, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(100, 0).Size(110, 110).Raycast(false);
    b.Label("Text", skip, "SKIP LEVEL", 76).Anchor({0, 0}, {1, 1}).Stretch(170, 10, 40, 10).BestFit();

    root.Active(false);
    return panel;
}
