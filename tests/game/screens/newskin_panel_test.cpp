#include "engine/core/Trace.h"
#include "engine/figure/UIFigure.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

struct NewSkinTest : EndPanelFixture {
    void Catalogue(std::vector<std::string> skins) {
        auto& items = Utils::Instance()->itemData;
        items.clear();
        items.emplace_back("110");  // a weapon is never offered
        for (auto& s : skins) items.emplace_back(s);
    }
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
    int sink = engine::Trace::AddSink([&](std::string_view type, const nlohmann::json& f) {
        if (type == "panel_open" || type == "panel_close") trace.push_back(std::string(type) + ":" + f.value("panel", ""));
    });
    newSkin->OnOpen();
    engine::Trace::RemoveSink(sink);
    EXPECT_FALSE(newSkin->IsOpen());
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
    eng->RunFor(4, kDt);
    EXPECT_TRUE(newSkin->IsOpen());
    EXPECT_EQ(dc->data.items, (std::vector<std::string>{"201"}));
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Skin), "200");
}
