#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/data/LevelObjectType.h"
#include "game/data/WeaponType.h"
#include "game/data/ObjectTypeSprite.h"
#include "game/data/WeaponSkeletonAsset.h"
#include "game/data/AdsConfig.h"
#include "game/data/ItemData.h"
#include "game/data/ItemType.h"
#include "game/data/LevelData.h"
#include "game/data/LuckyWheelReward.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Figure;
class FigureData;
class Text;
}  // namespace engine
class TowerIcon;

// Holder of the game's catalogues for the whole run: the main and challenge levels, the shop
// items, the wheel slots, the ad pacing and the level after which the punch hint shows. They
// are filled once, from the remote configuration, when its keys are announced (ConfigKeySource).
class Utils : public engine::ComponentOf<Utils, Corvane::Tools::Singleton<Utils>> {
public:
    // When neither "LevelUpgradeTutorial" nor its default document is a whole number: the punch
    // hint comes after this level.
    static constexpr int32_t kDefaultLevelUpgradeTutorial = 5;
    // The introductory level, carried by the application and put in front of the remote levels.
    static const char* const kIntroLevelJson;

    Utils();

    // The default documents, used when the service has never delivered a key. Filled from
    // assets/config/<Key>.json (LevelUpgradeTutorial.txt) at creation when left empty.
    std::string levelDataStr;
    std::string levelChallengeDataStr;
    std::string itemDataStr;
    std::string luckyWheelRewardDataStr;
    std::string adsConfigStr;
    std::string levelUpgradeTutorialStr;

    std::vector<LevelData> levelData;
    std::vector<LevelData> levelChallengeData;
    std::vector<ItemData> itemData;
    std::vector<LuckyWheelReward> luckyWheelRewardData;
    AdsConfig adsConfig;
    int32_t levelUpgradeTutorial = kDefaultLevelUpgradeTutorial;
    // Entry p: the gold price of going from punch level p to p + 1 (entry 9 is never charged).
    std::array<int32_t, 10> punchUpgradeCost{0, 500, 2000, 4000, 7000, 10000, 15000, 30000, 40000, 50000};

    // Reads every still-empty default string from the asset folder.
    void LoadDefaultDocuments();
    // Turns the announced documents (ConfigKeySource::AnnouncedKeys) into the catalogues. A
    // document that is missing, empty, unreadable or of the wrong shape is replaced by its
    // default with an error naming the key; this never fails.
    void GenerateDatas();
    // The catalogue entries of one category, in catalogue order.
    std::vector<ItemData> GetItemDataByCategory(ItemType category) const;
    static LevelData IntroLevel();

    void Awake() override;
    void Start() override;

    // --- presentation (reward flights, figure dressing, figure asset lists; UtilsPresentation.cpp)
    std::vector<ObjectTypeSprite> objectTypeSprites;
    std::vector<const engine::FigureData*> enemySkeletonDataAssets;
    std::vector<WeaponSkeletonAsset> weaponSkeletonDataAssets;
    const engine::FigureData* skeDataTrap = nullptr;
    const engine::FigureData* skeDataHostage = nullptr;
    const engine::FigureData* skeDataTreasure = nullptr;
    const engine::FigureData* skeDataKey = nullptr;
    engine::Handle<engine::GameObject> goldTemplate;
    engine::Handle<engine::GameObject> heartTemplate;
    engine::Handle<engine::GameObject> hitTemplate;
    float rangeSpawn = 50;
    std::vector<std::string> shopItemIcons;  // sprite-library names
    std::string iconGold;
    engine::Handle<TowerIcon> towerIconTemplate;
    // The shop's page and card templates (set where the shop is built).
    engine::Handle<engine::GameObject> shopPage;
    engine::Handle<engine::GameObject> shopItem;

    // Null (empty) when nothing matches.
    const ObjectTypeSprite* GetObjectTypeSpriteByType(LevelObjectType type) const;
    const engine::FigureData* GetRandomEnemySkeletonDataAsset() const;
    const engine::FigureData* GetWeaponSkeletonDataAssetByType(WeaponType type) const;
    std::string GetShopIcon(const std::string& name) const;
    // Dresses an interface figure with a weapon and a skin ("custom-skin") and loops anim.
    void GenerateCharacter(engine::Figure* figure, const std::string& weaponId, const std::string& skinId,
                           const std::string& anim);
    // A burst of coins spreading from start, then each flying to destination in its own time.
    void SpawnGold(engine::GameObject* start, engine::GameObject* destination, float duration, int count,
                   std::function<void()> callback);
    // A column of coins (or hearts) rising from a point for `rise` seconds and flying to
    // destination in `duration`.
    void SpawnGold(engine::Vec2 start, engine::GameObject* destination, float duration, int count,
                   std::function<void()> callback, float rise = kColumnRiseSeconds);
    void SpawnHeart(engine::Vec2 start, engine::GameObject* destination, float duration, int count,
                    std::function<void()> callback, float rise = kColumnRiseSeconds);
    static constexpr float kColumnRiseSeconds = 0.5f;
    // Counts the label from the balance before the last gold change to the balance now, in
    // about `seconds`.
    void PlayChangeGoldEffect(engine::Text* label, std::function<void()> callback,
                              double seconds = kGoldCountSeconds);
    static constexpr double kGoldCountSeconds = 0.5;

    // --- end of presentation

private:
    void SpawnColumn(engine::Vec2 start, engine::GameObject* destination, float duration, int count,
                     std::function<void()> callback, bool heart, float rise);
    engine::Routine ChangeGoldRoutine(engine::Handle<engine::Text> label, std::function<void()> callback,
                                      double seconds);

private:
    bool generated_ = false;
};
