/*
 * Checks the panel that offers one unowned skin: which skin it picks, how the hero is shown, and
 * what a claim does to the profile and to the hero on the win panel. Each test boots the panels,
 * then writes the item catalogue and the owned list, and opens the panel last, because the offer
 * depends on both. A claim is paid for with a video, so the claiming tests switch ads on before
 * booting, wait for a video, and then run the engine to see whether the panel closes.
 */
#include "engine/core/Trace.h"
#include "engine/figure/UIFigure.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

struct NewSkinTest : EndPanelFixture {
    // Replaces the whole catalogue, so nothing from the boot or an earlier case can be offered.
    // Passing "201" and "203" leaves the list "110", "201", "203".
    void Catalogue(std::vector<std::string> skins) {
        auto& items = Utils::Instance()->itemData;
        items.clear();
        items.emplace_back("110");  // a weapon is never offered
        for (auto& s : skins) items.emplace_back(s);
    }
    // Name of the animation on track 0. An idle track gives an empty string, so a missing pose
    // fails the comparison instead of dereferencing null.
    std::string Pose() {
        auto* entry = newSkin->skeCharacter->state().GetCurrent(0);
        return entry ? entry->name() : "";
    }
};

}  // namespace

TEST_F(NewSkinTest, OffersOnlySkinsNotOwned) {
    struct Case {
        std::vector<std::string> catalogue;
        std::vector<std::string> owned;
        std::string offered;
    } cases[] = {
        {{"201", "202", "203"}, {"201", "203"}, "202"},
        {{"200", "201"}, {"201"}, "200"},  // the default skin is not in the owned list
        {{"201", "203", "201"}, {"201", "203"}, "201"},  // one owned copy removes one entry
    };
    BootPanels(SimpleLevels(2), 5);
    for (auto& c : cases) {
        SCOPED_TRACE(c.offered);
        Catalogue(c.catalogue);
        dc->data.items = c.owned;
        // Eight openings in a row must give the same id, so an offer that strays to an owned skin
        // now and then is caught.
        for (int i = 0; i < 8; ++i) {
            newSkin->OnOpen();
            ASSERT_TRUE(newSkin->IsOpen());
            EXPECT_EQ(newSkin->id, c.offered);
            newSkin->OnClose();
        }
    }
}

TEST_F(NewSkinTest, ShowsTheHeroInTheOfferedSkinWithoutAWeapon) {
    BootPanels(SimpleLevels(2), 5);
    Catalogue({"201", "203"});
    dc->data.items = {"201"};
    newSkin->OnOpen();
    ASSERT_EQ(newSkin->id, "203");
    EXPECT_EQ(Pose(), "idle");
    EXPECT_EQ(newSkin->skeCharacter->data(), Utils::Instance()->GetWeaponSkeletonDataAssetByType(WeaponType::Axe));
}

TEST_F(NewSkinTest, EverySkinOwnedClosesDuringTheOpening) {
    BootPanels(SimpleLevels(2), 5);
    Catalogue({"201", "202"});
    dc->data.items = {"202", "201", "110"};
    std::vector<std::string> trace;
    // The sink holds a reference to trace, so it must be removed before that vector goes out of
    // scope.
    int sink = engine::Trace::AddSink([&](std::string_view type, const nlohmann::json& f) {
        if (type == "panel_open" || type == "panel_close") trace.push_back(std::string(type) + ":" + f.value("panel", ""));
    });
    newSkin->OnOpen();
    engine::Trace::RemoveSink(sink);
    EXPECT_FALSE(newSkin->IsOpen());
    // Both events come from the one OnOpen call, with no frame stepped: the panel reports itself
    // open, then closes.
    EXPECT_EQ(trace, (std::vector<std::string>{"panel_open:NewSkinPanel", "panel_close:NewSkinPanel"}));
}

TEST_F(NewSkinTest, ClaimingForAVideoOwnsAndWearsTheSkin) {
    withAds = true;
    BootPanels(SimpleLevels(2), 5);
    WaitForVideo();
    Catalogue({"201", "202", "203"});
    dc->data.items = {"201", "203", "121"};
    dc->EquipItem("121");
    newSkin->OnOpen();
    ASSERT_EQ(newSkin->id, "202");
    newSkin->OnClaim();
    EXPECT_TRUE(newSkin->IsOpen()) << "nothing before the video has been watched";
    ASSERT_TRUE(RunUntil([&] { return !newSkin->IsOpen(); }, 10));
    // The whole list is compared, so the claimed "202" must be added exactly once, at the end,
    // with the earlier items untouched.
    EXPECT_EQ(dc->data.items, (std::vector<std::string>{"201", "203", "121", "202"}));
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Skin), "202");
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "121") << "the weapon worn is unchanged";
}

TEST_F(NewSkinTest, ClaimWithoutAWatchedVideoChangesNothing) {
    withAds = true;
    BootPanels(SimpleLevels(2), 5);
    WaitForVideo();
    Catalogue({"201", "202"});
    dc->data.items = {"201"};
    newSkin->OnOpen();
    ads->behaviour().watchVideos = false;
    newSkin->OnClaim();
    // Gives a late reward time to arrive; checking straight after OnClaim would pass even if one
    // were still on its way.
    eng->RunFor(4, kDt);
    EXPECT_TRUE(newSkin->IsOpen());
    EXPECT_EQ(dc->data.items, (std::vector<std::string>{"201"}));
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Skin), "200");
}

// A skin claimed over the win screen of a boss level: the hero on the win panel underneath wears
// it at once, head and all, not only the menu's hero later.
TEST_F(NewSkinTest, ASkinClaimedOverTheWinPanelIsWornByItsHero) {
    withAds = true;
    BootPanels(SimpleLevels(2), 5);
    WaitForVideo();
    Catalogue({"201", "202", "203"});
    dc->data.items = {"201", "203"};
    AsIfPlayed(LevelTarget::DefeatGiantBoss);
    winPanel->OnOpen();
    ASSERT_TRUE(newSkin->IsOpen()) << "no offer over the win panel of a boss level";
    ASSERT_EQ(newSkin->id, "202");
    newSkin->OnClaim();
    ASSERT_TRUE(RunUntil([&] { return !newSkin->IsOpen(); }, 10));
    ASSERT_TRUE(winPanel->IsOpen());

    engine::Skeleton& worn = winPanel->skeCharacter->skeleton();
    const engine::Skin* head = worn.data()->FindSkin("head/head_" + std::to_string(ItemData::GetItem("202").Index()));
    ASSERT_NE(head, nullptr);
    int parts = 0;
    // Compares attachments by pointer, slot by slot: what the worn skin yields under the name now
    // showing must be the very object the claimed head holds. Names the head does not supply are
    // skipped.
    for (int slot : head->Slots()) {
        const std::string& name = worn.slots()[static_cast<size_t>(slot)].attachmentName;
        const engine::Attachment* want = head->GetAttachment(slot, name);
        if (!want) continue;
        ++parts;
        EXPECT_EQ(worn.skin().GetAttachment(slot, name), want) << "slot " << slot << " shows another head's part";
    }
    // Without this count the loop would pass when every slot was skipped.
    EXPECT_GT(parts, 0) << "the claimed skin's head has no part on the figure";
}
