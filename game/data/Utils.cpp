/*
 * Turns configuration text into the game's catalogues. Awake fills the empty default strings from
 * the asset folder, then Start registers with ConfigKeySource, and GenerateDatas runs when the
 * keys are announced, or at once if they already were. For each key, ReadKey tries the announced
 * text and then the default, so the defaults must be loaded before GenerateDatas runs. The
 * introduction goes in front of the main levels last of all the lists, which keeps a position in
 * levelData equal to a level number.
 */
#include "game/data/Utils.h"

#include <fmt/ranges.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "game/data/ConfigDocuments.h"
#include "game/data/ConfigKeySource.h"
#include "game/data/LevelDocument.h"

const char* const Utils::kIntroLevelJson =
    R"({"level":0,"target":2,"details":{"base":2,"baseitem":"0_0,0_0","hiddenitem":{"item":"0_0","monsterRequire":0},"lock":"0_0","tower":[)"
    R"(["1_1,1_3,0_0","52_2,0_0,0_0","4_7,52_3,0_0","1_1,0_0,0_0","0_0,0_0,0_0"],)"
    R"(["2_10,0_0,0_0","4_8,51_9,0_0","4_3,1_2,1_4","0_0,0_0,0_0","0_0,0_0,0_0"],)"
    R"(["52_2,2_100,0_0","1_32,0_0,0_0","52_2,52_3,0_0","2_40,0_0,0_0","0_0,0_0,0_0"],)"
    R"(["52_2,0_0,0_0","52_2,0_0,0_0","52_2,0_0,0_0","2_10001,0_0,0_0","0_0,0_0,0_0"],)"
    R"(["4_100000,4_5071,1_1","4_20000,2_30000,0_0","2_20000,2_40000,0_0","2_10000,0_0,0_0","0_0,0_0,0_0"],)"
    R"(["4_1,1_3,0_0","1_1,4_1,1_2","4_1,1_5,4_1","4_1,4_1,1_5","4_1,4_1,0_0"],)"
    R"(["3_999,0_0,0_0","0_0,0_0,0_0","0_0,0_0,0_0","0_0,0_0,0_0","0_0,0_0,0_0"]]}})";

namespace {

// The value of key, or its default when the remote one does not read; the default is tried
// only when needed, and when it fails too the catalogue is left empty (both logged).
template <class Parse>
void ReadKey(const std::map<std::string, std::string>& configs, const char* key, const std::string& fallback,
             Parse parse) {
    std::string error;
    auto it = configs.find(key);
    // A missing key and an unreadable text both end at the default; only the logged reason
    // differs.
    if (it != configs.end()) {
        if (parse(it->second, error)) return;
        engine::Log::Errorf("configuration \"{}\" cannot be used ({}); using its default document", key, error);
    } else {
        engine::Log::Errorf("configuration \"{}\" is missing; using its default document", key);
    }
    if (parse(fallback, error)) return;
    engine::Log::Errorf("default document of \"{}\" cannot be used either ({}); the catalogue is empty", key, error);
}

// Returns false, with the reason in error and out untouched, only when the document as a whole is
// unusable; single bad records are just logged.
bool ParseLevels(const std::string& text, std::vector<LevelData>& out, std::string& error, const char* key) {
    LevelDocument doc = LevelDocument::Parse(text);
    if (!doc.readable) {
        error = doc.error;
        return false;
    }
    // Taken, such a document would make every level after the introduction blank or the
    // introduction again.
    if (doc.usableRecords == 0) {
        error = fmt::format("no usable level record among its {} records", doc.levels.size());
        return false;
    }
    // A record with a bad member stays in place (positions are level numbers); building it is
    // the level controller's business.
    for (size_t i = 0; i < doc.faults.size(); ++i) {
        // The bound is tested before indexing because the loop runs over faults, not levels. An
        // unusable record logs that reason alone, and other records log their joined faults.
        if (i < doc.levels.size() && !doc.levels[i].unusable.empty())
            engine::Log::Errorf("configuration \"{}\", record {} cannot be used ({}); it is skipped as a level that cannot be built",
                                key, i, doc.levels[i].unusable);
        else if (!doc.faults[i].empty())
            engine::Log::Errorf("configuration \"{}\", record {}: {}", key, i, fmt::join(doc.faults[i], "; "));
    }
    out = std::move(doc.levels);
    return true;
}

}  // namespace

Utils::Utils() { dontDestroyOnLoad = true; }

void Utils::Awake() {
    Singleton<Utils>::Awake();
    LoadDefaultDocuments();
}

void Utils::LoadDefaultDocuments() {
    auto* eng = engine::Engine::CurrentOrNull();
    engine::Resources standalone;
    // With no current engine, a default-built Resources does the reading instead.
    const engine::Resources& res = eng ? eng->resources() : standalone;
    auto fill = [&](std::string& field, const char* file) {
        if (!field.empty()) return;
        if (auto text = res.LoadText(std::string("config/") + file)) field = *text;
        else engine::Log::Errorf("default document config/{} is missing", file);
    };
    fill(levelDataStr, "Level.json");
    fill(levelChallengeDataStr, "LevelChallenge.json");
    fill(itemDataStr, "Item.json");
    fill(luckyWheelRewardDataStr, "LuckyWheel.json");
    fill(adsConfigStr, "AdsConfig.json");
    fill(levelUpgradeTutorialStr, "LevelUpgradeTutorial.txt");
}

void Utils::Start() {
    auto* keys = ConfigKeySource::Find();
    if (!keys) return;
    // The callback holds a handle rather than a bare this, so a call after the object is gone does
    // nothing. It does not test generated_, so a further announcement rebuilds the catalogues.
    keys->ListenForKeys([self = engine::Handle<Utils>(this)] {
        if (Utils* u = self.Get(); u && !u->IsDestroyed()) u->GenerateDatas();
    });
    // Created after the keys were announced: catch up at once.
    if (keys->KeysAnnounced() && !generated_) GenerateDatas();
}

LevelData Utils::IntroLevel() {
    // The record is wrapped in brackets to form a list of one; at(0) throws if the parser yields
    // no record.
    LevelDocument doc = LevelDocument::Parse(std::string("[") + kIntroLevelJson + "]");
    return doc.levels.at(0);
}

void Utils::GenerateDatas() {
    // Set before the parsing and even without a key source, so that the catch-up in Start does not
    // repeat the work.
    generated_ = true;
    // Without a key source this empty map is used, so every key is logged as missing and read from
    // its default.
    static const std::map<std::string, std::string> none;
    auto* keys = ConfigKeySource::Find();
    const auto& configs = keys ? keys->AnnouncedKeys() : none;
    // Each catalogue is replaced whole; one whose documents all fail stays empty.
    levelData.clear();
    levelChallengeData.clear();
    itemData.clear();
    luckyWheelRewardData.clear();
    adsConfig = AdsConfig();
    ReadKey(configs, "Level", levelDataStr,
            [&](const std::string& t, std::string& e) { return ParseLevels(t, levelData, e, "Level"); });
    ReadKey(configs, "LevelChallenge", levelChallengeDataStr, [&](const std::string& t, std::string& e) {
        return ParseLevels(t, levelChallengeData, e, "LevelChallenge");
    });
    ReadKey(configs, "Item", itemDataStr,
            [&](const std::string& t, std::string& e) { return ConfigDocuments::ParseItems(t, itemData, e); });
    ReadKey(configs, "LuckyWheel", luckyWheelRewardDataStr, [&](const std::string& t, std::string& e) {
        return ConfigDocuments::ParseLuckyWheel(t, luckyWheelRewardData, e);
    });
    ReadKey(configs, "AdsConfig", adsConfigStr,
            [&](const std::string& t, std::string& e) { return ConfigDocuments::ParseAdsConfig(t, adsConfig, e); });
    // Must follow the reading, since ParseLevels replaces the whole vector. Record 0 of the
    // document lands at index 1, and if both documents failed the introduction still stands at
    // index 0.
    levelData.insert(levelData.begin(), IntroLevel());

    // Reset first, so that a later run with two bad documents gives 5 and not the number left by
    // the run before.
    levelUpgradeTutorial = kDefaultLevelUpgradeTutorial;
    ReadKey(configs, "LevelUpgradeTutorial", levelUpgradeTutorialStr, [&](const std::string& t, std::string& e) {
        int32_t n = 0;
        if (!ConfigDocuments::ParseWholeNumber(t, n, e)) return false;
        levelUpgradeTutorial = n;
        return true;
    });
}

std::vector<ItemData> Utils::GetItemDataByCategory(ItemType category) const {
    std::vector<ItemData> out;
    for (auto& i : itemData)
        if (i.ItemType() == category) out.push_back(i);
    return out;
}
