/*
 * Checks how the player's profile is stored, loaded and changed, from the JSON document up to the
 * file on disk. DataController holds a PlayerData, writes it as text under one key of the engine's
 * key-value store, and the store reaches its file at the end of a frame, on pause or on quit. Most
 * fixture tests therefore follow the same path: optionally seed the file, boot an engine on it,
 * change the data, step a frame and compare. The PlayerDataJson tests work on the document alone,
 * without an engine.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/KeyValueStore.h"
#include "game/profile/DataController.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("profile", name); }

// Opens a second store on the same file, so it sees what has reached the disk and not what the
// running engine still holds in memory.
std::string StoredProfile(const fs::path& dir) {
    engine::KeyValueStore store((dir / "prefs.json").string());
    return store.GetString(DataController::kStoreKey);
}

// An engine on its own data directory with a DataController created in its scene.
struct ProfileFixture : ::testing::Test {
    // Starts an engine on a fresh directory. The optional seed fills the store file first, which
    // is how a test gives the controller an earlier profile to load.
    void Boot(const std::string& name, const std::function<void(engine::KeyValueStore&)>& seed = {}) {
        dir = TempDir(name);
        if (seed) {
            // This store lives only inside the block: it is flushed and gone before the engine
            // opens the same file.
            engine::KeyValueStore store((dir / "prefs.json").string());
            seed(store);
            ASSERT_TRUE(store.Flush());
        }
        engine::EngineOptions o;
        o.dataDir = dir.string();
        o.device = std::make_shared<headless::HeadlessDevice>();
        eng = std::make_unique<engine::Engine>(o);
        dc = engine::GameObject::Create("DataController")->AddComponent<DataController>();
    }
    // The engine goes before the fixture's other members, and dc must not be used after this.
    void TearDown() override { eng.reset(); }
    fs::path dir;
    std::unique_ptr<engine::Engine> eng;
    DataController* dc = nullptr;
};

TEST_F(ProfileFixture, FirstStartStoresANewProfileAtOnceInFieldOrder) {
    Boot("first");
    // Read before any frame has run: creating the controller already puts the document in the
    // store. The text is compared exactly, so member order and number format (0.0 for the
    // timestamp) count too.
    EXPECT_EQ(eng->store().GetString("PlayerData"),
              "{\"level\":0,\"gold\":0,\"items\":[],\"equippedItems\":[],\"punchLevel\":0,\"punchTutorial\":false,"
              "\"music\":true,\"sound\":true,\"vibrations\":true,\"luckyWheelTimestamp\":0.0,\"dayWeaponAds\":0,"
              "\"countWeaponAds\":0}");
    eng->Step(1.0f / 60);
    EXPECT_FALSE(StoredProfile(dir).empty()) << "the new profile reached the file at the end of the first frame";
    EXPECT_EQ(DataController::Instance(), dc) << "found by the lookup, not made a second time";
}

TEST_F(ProfileFixture, RoundTripKeepsMemberOrderAndEveryValue) {
    Boot("roundtrip");
    dc->data.level = 7;
    dc->SetGold(1234);
    dc->GainItem("1107", true);
    dc->GainItem("2012", true);
    dc->data.punchLevel = 3;
    dc->data.punchTutorial = true;
    dc->data.sound = false;
    // The fraction .25 has an exact binary form, so the value can be compared with plain equality
    // after the round trip.
    dc->data.luckyWheelTimestamp = 1767225600.25;
    dc->data.dayWeaponAds = 200;
    dc->data.countWeaponAds = 2;
    dc->Save();
    std::string text = eng->store().GetString("PlayerData");
    // The ordered variant keeps members as they stand in the text; the plain json type would sort
    // them by name and hide a change of order.
    auto doc = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "gold", "items", "equippedItems", "punchLevel", "punchTutorial",
                                              "music", "sound", "vibrations", "luckyWheelTimestamp", "dayWeaponAds",
                                              "countWeaponAds"}));
    // Item types are stored as numbers, and the entries stand in the order in which the items were
    // equipped.
    EXPECT_NE(text.find("\"equippedItems\":[{\"type\":1,\"id\":\"1107\"},{\"type\":2,\"id\":\"2012\"}]"),
              std::string::npos)
        << text;

    PlayerData back;
    std::vector<std::string> problems;
    ASSERT_TRUE(PlayerData::FromJson(text, back, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back.ToJson(), text);
    EXPECT_EQ(back.gold, 1234);
    EXPECT_EQ(back.luckyWheelTimestamp, 1767225600.25);
    EXPECT_FALSE(back.sound);
}

TEST(PlayerDataJson, MissingMembersKeepNewProfileValuesUnknownOnesIgnored) {
    PlayerData p;
    std::vector<std::string> problems;
    // An unknown member is no problem to report, but it is not carried along either: the next
    // ToJson no longer has it.
    ASSERT_TRUE(PlayerData::FromJson(R"({"gold":50,"music":false,"futureThing":{"x":1},"items":["2003"]})", p,
                                     problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(p.gold, 50);
    EXPECT_FALSE(p.music);
    EXPECT_TRUE(p.vibrations) << "absent member keeps its new-profile value";
    EXPECT_TRUE(p.sound);
    EXPECT_EQ(p.items, std::vector<std::string>{"2003"});
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.ToJson().find("futureThing"), std::string::npos);
}

TEST(PlayerDataJson, WrongTypesAndOutOfRangeNumbersAreReportedNotTaken) {
    // Each document has one bad member and must name it. 4294967296 is 2^32, too big for a 32-bit
    // integer; 1.5 is not rounded to a level; 1 is not taken for true. For a bad entry inside
    // equippedItems the report names the inner member, type.
    struct Case {
        const char* doc;
        const char* member;
    } cases[] = {
        {R"({"gold":"lots"})", "gold"},
        {R"({"gold":4294967296})", "gold"},
        {R"({"level":1.5})", "level"},
        {R"({"music":1})", "music"},
        {R"({"items":"1107"})", "items"},
        {R"({"equippedItems":[{"type":"x","id":"1107"}]})", "type"},
        {R"({"luckyWheelTimestamp":"yesterday"})", "luckyWheelTimestamp"},
    };
    for (auto& c : cases) {
        PlayerData p;
        std::vector<std::string> problems;
        // A bad member is a reported problem, not a failure: the call still returns true and the
        // rest of the document counts.
        ASSERT_TRUE(PlayerData::FromJson(c.doc, p, problems)) << c.doc;
        ASSERT_EQ(problems.size(), 1u) << c.doc;
        EXPECT_NE(problems[0].find(c.member), std::string::npos) << problems[0];
        EXPECT_EQ(p.ToJson(), PlayerData().ToJson()) << c.doc << ": the bad member kept its new-profile value";
    }
    // These fail as a whole, because they are blank, cut short, or valid JSON that is not an
    // object. The caller gets false and at least one problem.
    for (const char* bad : {"", "   ", "{\"gold\":", "[1,2]", "\"PlayerData\"", "42"}) {
        PlayerData p;
        std::vector<std::string> problems;
        EXPECT_FALSE(PlayerData::FromJson(bad, p, problems)) << bad;
        EXPECT_FALSE(problems.empty());
    }
}

TEST_F(ProfileFixture, StoredDocumentWithoutAMemberLoadsItAsNew) {
    Boot("partial", [](engine::KeyValueStore& s) { s.SetString("PlayerData", R"({"level":4,"gold":90})"); });
    EXPECT_EQ(dc->Level(), 4);
    EXPECT_EQ(dc->Gold(), 90);
    EXPECT_TRUE(dc->data.vibrations);
    EXPECT_TRUE(dc->data.items.empty());
}

TEST_F(ProfileFixture, UnreadableProfileIsKeptUnderABackupKeyAndANewOneStarts) {
    engine::LogCapture log;
    // The profile is cut off in the middle, and the first backup key is already taken, so the copy
    // has to move on to the key ending in .2.
    Boot("unreadable", [](engine::KeyValueStore& s) {
        s.SetString("PlayerData", "{\"level\":12,\"gold\":");
        s.SetString("PlayerData.unreadable", "an older copy");
    });
    EXPECT_EQ(dc->Level(), 0);
    EXPECT_TRUE(log.Contains("stored profile"));
    EXPECT_TRUE(log.Contains("PlayerData.unreadable.2"));
    eng->Step(1.0f / 60);
    // Reads the file through a store of its own, which shows that the backup was written to disk
    // along with the new profile.
    engine::KeyValueStore disk((dir / "prefs.json").string());
    EXPECT_EQ(disk.GetString("PlayerData.unreadable"), "an older copy") << "an earlier copy is never replaced";
    EXPECT_EQ(disk.GetString("PlayerData.unreadable.2"), "{\"level\":12,\"gold\":");
    EXPECT_EQ(disk.GetString("PlayerData"), PlayerData().ToJson());
}

TEST_F(ProfileFixture, ProfileWithABadMemberKeepsTheRestAndACopyOfTheOriginal) {
    engine::LogCapture log;
    // The document parses, but gold has the wrong type. The controller loads level and items,
    // gives gold its new-profile value and still backs up the whole text, since the next save
    // would lose the bad value.
    const char* original = R"({"level":9,"gold":"x","items":["1107"]})";
    Boot("badmember", [&](engine::KeyValueStore& s) { s.SetString("PlayerData", original); });
    EXPECT_EQ(dc->Level(), 9);
    EXPECT_EQ(dc->Gold(), 0);
    EXPECT_TRUE(dc->HasItem("1107"));
    EXPECT_EQ(eng->store().GetString("PlayerData.unreadable"), original);
    EXPECT_TRUE(log.Contains("\"gold\""));
}

TEST_F(ProfileFixture, EquipmentEntriesAreCreatedOnFirstQuestion) {
    Boot("equip");
    EXPECT_TRUE(dc->data.equippedItems.empty());
    // Asking changes the data: a category without an entry gets one with its default id, 100 for
    // weapons and 200 for skins. The default is worn without being owned, so it never shows up
    // among the items.
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "100");
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Skin), "200");
    EXPECT_EQ(dc->data.equippedItems,
              (std::vector<EquippedItem>{{ItemType::Weapon, "100"}, {ItemType::Skin, "200"}}));
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "100");
    EXPECT_EQ(dc->data.equippedItems.size(), 2u) << "asking again appends nothing";
    EXPECT_FALSE(dc->HasItem("100"));
    EXPECT_TRUE(dc->data.items.empty());
}

TEST_F(ProfileFixture, EquippedItemQueryAlsoCreatesTheDefaultEntry) {
    Boot("equipq");
    EXPECT_TRUE(dc->EquippedItem(ItemType::Skin, "200"));
    EXPECT_FALSE(dc->EquippedItem(ItemType::Weapon, "1107"));
    // Entries follow the order of the questions. The weapon question was answered with no, yet it
    // still left the default entry 100 behind.
    EXPECT_EQ(dc->data.equippedItems,
              (std::vector<EquippedItem>{{ItemType::Skin, "200"}, {ItemType::Weapon, "100"}}));
}

TEST_F(ProfileFixture, ItemOperations) {
    Boot("items");
    dc->EquipItem("2012");  // not owned: still worn
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Skin), "2012");
    EXPECT_FALSE(dc->HasItem("2012"));
    // The id alone decides the category, and equipping a skin creates no entry for weapons.
    EXPECT_EQ(dc->data.equippedItems, (std::vector<EquippedItem>{{ItemType::Skin, "2012"}})) << "one entry appended";

    dc->GainItem("1107", true);
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "1107");
    // With false the item is owned but not worn, so the earlier weapon stays equipped.
    dc->GainItem("1203", false);
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "1107");
    dc->GainItem("1203", true);  // owned already: nothing happens, not even the equip
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "1107");
    EXPECT_EQ(dc->data.items, (std::vector<std::string>{"1107", "1203"}));

    dc->UnequipItem("1203");  // any weapon id puts the weapon category back to its default
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "100");
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Skin), "2012");
    EXPECT_TRUE(dc->HasItem("1107"));
    // Ids are compared exactly; a trailing space makes another id.
    EXPECT_FALSE(dc->HasItem("1107 "));

    PlayerData fresh;
    fresh.UnequipItemByCategory(ItemType::Skin);
    EXPECT_TRUE(fresh.equippedItems.empty()) << "a category without an entry already wears its default";
}

TEST_F(ProfileFixture, GoldAndLevelNotifications) {
    Boot("notify");
    // Set before the listeners are attached, so this change is missing from the calls and 300 is
    // the starting value.
    dc->SetGold(300);
    std::vector<std::string> calls;
    // During the notification GoldBefore still has the old amount while Gold() already gives the
    // new one.
    dc->OnGoldChange += [&] { calls.push_back("gold1:" + std::to_string(dc->GoldBefore) + ">" + std::to_string(dc->Gold())); };
    dc->OnGoldChange += [&] { calls.push_back("gold2"); };
    dc->OnLevelChange += [&] { calls.push_back("level:" + std::to_string(dc->Level())); };
    // Setting the same amount notifies as well, which gives the entry 300>300. Listeners run in
    // the order they were added.
    dc->SetGold(300);
    dc->SetGold(-20);
    dc->SetLevel(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"gold1:300>300", "gold2", "gold1:300>-20", "gold2", "level:3"}));
    EXPECT_EQ(dc->data.gold, -20) << "the profile refuses no value";
}

TEST_F(ProfileFixture, AChangeReachesTheFileAtTheEndOfItsFrameAndOnlyOnce) {
    Boot("perframe");
    // The first frame writes the new profile; the write count is taken after it, so that this
    // write is not mistaken for a later one.
    eng->Step(1.0f / 60);
    size_t writes = eng->store().writes();
    eng->Step(1.0f / 60);
    EXPECT_EQ(eng->store().writes(), writes) << "nothing changed, nothing written";
    dc->SetGold(10);
    dc->SetGold(20);
    // Changed directly, with no setter and no Save: the check at the end of the frame has to
    // notice it. Together with the two gold changes it makes one write.
    dc->data.items.push_back("2003");
    eng->Step(1.0f / 60);
    EXPECT_EQ(eng->store().writes(), writes + 1);
    PlayerData disk;
    std::vector<std::string> problems;
    ASSERT_TRUE(PlayerData::FromJson(StoredProfile(dir), disk, problems));
    EXPECT_EQ(disk.gold, 20);
    EXPECT_EQ(disk.items, std::vector<std::string>{"2003"});
}

// The per-frame save decides "changed" by comparing fields, not documents: a member that the
// comparison forgot would be lost at a kill. Every member's change must count as a change.
TEST(PlayerDataJson, EveryStoredMemberCountsAsAChange) {
    const std::vector<std::pair<const char*, std::function<void(PlayerData&)>>> changes = {
        {"level", [](PlayerData& p) { p.level = 3; }},
        {"gold", [](PlayerData& p) { p.gold = 7; }},
        {"items", [](PlayerData& p) { p.items.push_back("1201"); }},
        {"equippedItems", [](PlayerData& p) { p.SetEquippedItemByCategory(ItemType::Weapon, "1201"); }},
        {"punchLevel", [](PlayerData& p) { p.punchLevel = 2; }},
        {"punchTutorial", [](PlayerData& p) { p.punchTutorial = !p.punchTutorial; }},
        {"music", [](PlayerData& p) { p.music = !p.music; }},
        {"sound", [](PlayerData& p) { p.sound = !p.sound; }},
        {"vibrations", [](PlayerData& p) { p.vibrations = !p.vibrations; }},
        {"luckyWheelTimestamp", [](PlayerData& p) { p.luckyWheelTimestamp = 1234.5; }},
        {"dayWeaponAds", [](PlayerData& p) { p.dayWeaponAds = 9; }},
        {"countWeaponAds", [](PlayerData& p) { p.countWeaponAds = 1; }},
    };
    const PlayerData base;
    auto members = nlohmann::json::parse(base.ToJson());
    // Ties the table to the document: a member added to the JSON without a case in the table makes
    // the two counts differ.
    EXPECT_EQ(members.size(), changes.size()) << "a stored member has no case here";
    for (const auto& [what, change] : changes) {
        PlayerData p;
        change(p);
        // First make sure the change shows in the document; without that, SameStored would be
        // tested with a change that is never stored.
        ASSERT_NE(p.ToJson(), base.ToJson()) << what;
        EXPECT_FALSE(p.SameStored(base)) << what;
    }
    PlayerData odd;
    // NaN is not equal to itself under ==, so a plain field comparison would see a change each
    // time.
    odd.luckyWheelTimestamp = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(odd.SameStored(odd)) << "a NaN would be written again every frame";
}

TEST_F(ProfileFixture, BackgroundAndQuitSave) {
    Boot("pause");
    eng->Step(1.0f / 60);
    dc->SetGold(77);
    // No Step between the change and the pause: the pause itself has to write the file. The quit
    // below is checked in the same way.
    eng->SendApplicationPause(true);  // before any frame ran
    EXPECT_NE(StoredProfile(dir).find("\"gold\":77"), std::string::npos);
    dc->SetLevel(5);
    eng->SendApplicationQuit();
    EXPECT_NE(StoredProfile(dir).find("\"level\":5"), std::string::npos);
}

TEST(ProfileCrash, AChangeFollowedByAKillIsInTheStore) {
    auto dir = TempDir("kill");
    // The child runs the game and kills itself; the parent only waits and then reads the file the
    // child left.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsoleEnabled(false);
        engine::EngineOptions o;
        o.dataDir = dir.string();
        o.device = std::make_shared<headless::HeadlessDevice>();
        // Held by a raw pointer and never deleted, so no destructor can do the saving.
        auto* eng = new engine::Engine(o);
        auto* dc = engine::GameObject::Create("DataController")->AddComponent<DataController>();
        eng->Step(1.0f / 60);
        dc->SetGold(4321);
        dc->GainItem("1107", true);
        dc->SetLevel(8);
        // This frame's end is the only chance for the three changes above to reach the file.
        eng->Step(1.0f / 60);
        ::kill(::getpid(), SIGKILL);  // no background, no quit, no destructor
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child died by a signal. An ordinary exit would mean that it never reached
    // the kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    PlayerData disk;
    std::vector<std::string> problems;
    ASSERT_TRUE(PlayerData::FromJson(StoredProfile(dir), disk, problems));
    EXPECT_EQ(disk.gold, 4321);
    EXPECT_EQ(disk.level, 8);
    EXPECT_EQ(disk.items, std::vector<std::string>{"1107"});
}

TEST(ActionList, ListenerAddedDuringANotificationWaitsForTheNextOne) {
    ActionList list;
    int first = 0, added = 0;
    list += [&] {
        ++first;
        // The condition adds the second listener only once, in the first round. The second round
        // then calls both, which gives first = 2 and added = 1.
        if (first == 1) list += [&] { ++added; };
    };
    list.Invoke();
    EXPECT_EQ(added, 0);
    list.Invoke();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(added, 1);
}

}  // namespace
