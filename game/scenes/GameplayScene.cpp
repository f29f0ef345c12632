#include "game/scenes/GameplayScene.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleBackdrop.h"
#include "game/battle/BattlePointerRaycaster.h"
#include "game/battle/Boss.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleTemplates.h"
#include "game/data/Utils.h"
#include "game/foundation/AutoDeActiveAfterDelay.h"
#include "game/foundation/SmartPool.h"
#include "game/foundation/SpawnTemplatePreloader.h"
#include "game/profile/DataController.h"
#include "game/screens/UIBuilder.h"
#include "game/services/AdsController.h"

using engine::GameObject;

namespace {

// The burst's own size on a scale-1 hit (the hero's, the giant boss's); occupants' hits are smaller.
constexpr float kHitBurstScale = 1.25f;

// Keeps the level's templates alive as long as the scene's controller lives.
class TemplateKeeper : public engine::ComponentOf<TemplateKeeper> {
public:
    std::shared_ptr<BattleTemplates> templates;
};

// The hit burst plays from its start each time the pool hands it out.
class HitFlash : public engine::ComponentOf<HitFlash> {
public:
    engine::Handle<engine::Figure> figure;
    void OnEnable() override {
        if (engine::Figure* f = figure.Get(); f && f->data()) {
            f->skeleton().SetToSetupPose();
            f->state().SetAnimation(0, "hit", false);
        }
    }
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(figure); }
};

// The short hit effect: the "hit_fx" burst in front of whoever is struck. Whoever spawns it sets
// the scale of the effect and of its first child alike, so the burst sits on the second child
// and is scaled once; the first is an empty holder. It gives itself back to the pool after a
// second, as the hero does with his, so one struck occupant does not keep it for good.
std::shared_ptr<GameObject> BuildHitTemplate() {
    const engine::FigureData* data = engine::FigureLibrary::Get("hit_fx");
    if (!data) return nullptr;
    auto root = GameObject::CreateDetached("HitFx");
    GameObject::Create("Holder", root.get());
    GameObject* burst = GameObject::Create("Burst", root.get());
    burst->SetLocalScale(kHitBurstScale);
    burst->localZ = -0.5f;  // in front of the figures and their numbers
    auto* fig = burst->AddComponent<engine::Figure>();
    fig->sortingOrder = 40;
    fig->SetData(data);
    fig->Initialize(true);
    auto* flash = root->AddComponent<HitFlash>();
    flash->figure = fig;
    root->AddComponent<Corvane::Tools::AutoDeActiveAfterDelay>()->delay = 1.0f;
    return root;
}

void FillFigureTables(Utils* u) {
    if (!u) return;
    if (u->enemySkeletonDataAssets.empty())
        for (const auto& name : engine::FigureLibrary::AvailableNames())
            if (name.rfind("enemy_", 0) == 0)
                if (auto* d = engine::FigureLibrary::Get(name)) u->enemySkeletonDataAssets.push_back(d);
    if (u->weaponSkeletonDataAssets.empty()) {
        const char* names[3] = {"hero_none", "hero_gun", "hero_axe"};
        for (int i = 0; i < 3; ++i)
            if (auto* d = engine::FigureLibrary::Get(names[i]))
                u->weaponSkeletonDataAssets.push_back({static_cast<WeaponType>(i), d});
    }
    if (!u->skeDataTrap) u->skeDataTrap = engine::FigureLibrary::Get("trap");
    if (!u->skeDataKey) u->skeDataKey = engine::FigureLibrary::Get("key");
    if (!u->skeDataHostage) u->skeDataHostage = engine::FigureLibrary::Get("hostage");
    if (!u->skeDataTreasure) u->skeDataTreasure = engine::FigureLibrary::Get("treasure");
}

}  // namespace

void BuildBattle(GameObject* root) {
    auto set = BattleTemplates::Build();
    if (!Utils::HasInstance() || !Utils::Instance()->hitTemplate) {
        if (auto* u = Utils::Instance()) {
            if (auto hit = BuildHitTemplate()) {
                set->owned.push_back(hit);
                u->hitTemplate = hit.get();
            } else {
                u->hitTemplate = set->hit;
            }
        }
    }
    FillFigureTables(Utils::Instance());

    // Behind everything of the battle; shown while a level runs.
    GameObject* bg = GameObject::Create("Background", root);
    auto* backdrop = bg->AddComponent<BattleBackdrop>();
    backdrop->sortingOrder = -100;
    bg->SetActive(false);

    GameObject* level = GameObject::Create("Level", root);
    auto* keeper = level->AddComponent<TemplateKeeper>();
    keeper->templates = set;
    auto* gc = level->AddComponent<GameplayController>();
    gc->towerTemplate = set->tower;
    // Floors are 5 units wide: neighbours stand clear of each other, two fit the view.
    gc->towerDistance = 6.2f;
    gc->bossTemplate = set->boss;
    gc->background = bg;
    backdrop->level = gc;
    level->AddComponent<BattlePointerRaycaster>();

    GameObject* hand = GameObject::Create("HandTut", root);
    auto* handFig = hand->AddComponent<engine::Figure>();
    handFig->sortingOrder = 60;
    if (const engine::FigureData* d = engine::FigureLibrary::Get("hand")) {
        handFig->SetData(d);
        handFig->Initialize(true);
        handFig->startAnimation = "idle";
    }
    gc->handTut = handFig;
    hand->SetActive(false);
}

void RegisterGameplayScene(engine::Engine& engine) {
    engine.scenes().RegisterScene("Gameplay", [](engine::Scene&) {
        GameObject* root = GameObject::Create("Gameplay");
        GameObject::Create("SmartPool", root)->AddComponent<SmartPool>();
        // Fills the pool with the battle's effects when the scene starts, before the first blow.
        GameObject::Create("SpawnTemplatePreloader", root)->AddComponent<Corvane::Tools::SpawnTemplatePreloader>();
        GameObject::Create("DataController", root)->AddComponent<DataController>();
        if (!Utils::HasInstance()) GameObject::Create("Utils", root)->AddComponent<Utils>();
        if (!AdsController::HasInstance()) GameObject::Create("AdsController", root)->AddComponent<AdsController>();
        BuildBattle(root);
        BuildPresentation(root);
    });
}
