/*
 * Turns the player's tapping into the length of the boss's flight. StartFightBoss compares HP
 * before a tap is counted, HandleTap adds up the punches, and FinishBoss converts the total into
 * wreck towers. That tower count later sets how long the boss flies, and BreakTower counts it
 * down.
 */
#include "game/battle/BossDuel.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/battle/Boss.h"
#include "game/battle/CombatRules.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LevelHud.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/Vibration.h"
#include "game/profile/DataController.h"

namespace BossDuel {

// Level 0 needs 10 taps for a tower, level 4 needs 6, and level 9 or above needs 1.
int TapsPerTower(int punchLevel) { return 10 - std::clamp(punchLevel, 0, 9); }

engine::Routine BossEntry(GameplayController& gc) {
    gc.CloseDrag("boss entry");
    if (auto* hud = LevelHud::Find()) hud->HideNonFightBoss();
    Player* hero = gc.player.Get();
    Boss* boss = gc.boss.Get();
    if (!hero || !boss) co_return;
    engine::GameObject* heroGo = hero->gameObject();
    heroGo->SetParent(gc.gameObject(), true);
    if (hero->weapon == WeaponType::None) {
        engine::Tweens::Move(heroGo, heroGo->position() + engine::Vec2{2, 0}, 0.5f);
        hero->SetWalk();
    }
    // Taken as the walk begins, so the hero's two-unit step is not included: a hero at 10 and a
    // boss at 20 centre the camera on 15.
    float midX = (heroGo->position().x + boss->gameObject()->position().x) / 2;
    engine::Handle<Player> h(hero);
    CameraController::Instance()->MoveToPosition({midX, 1}, 0, 1, 0, [h] {
        if (auto* p = h.Get()) p->PlayScaleUp();
    });
    co_await engine::NextFrame();
}

void StartFightBoss(GameplayController& gc) {
    Player* hero = gc.player.Get();
    Boss* boss = gc.boss.Get();
    if (!hero || !boss) return;
    if (CombatRules::BossBeatsHero(hero->HP(), boss->data.qty)) {
        boss->AttackPlayer(hero, false);
        return;
    }
    gc.OpenDuelTaps("duel ready");
    if (auto* hud = LevelHud::Find()) hud->ReadyFightBoss();
}

void HandleTap(GameplayController& gc) {
    if (!gc.FightingBoss()) return;
    // Every finger that came down this frame is one punch.
    const int taps = engine::Input::PressesBegan();
    if (taps <= 0) return;
    Player* hero = gc.player.Get();
    Boss* boss = gc.boss.Get();
    if (hero && boss)
        for (int i = 0; i < taps; ++i) hero->AttackBoss(boss);
    // The same number goes to the punches and to the total: three fingers landing in one frame
    // make three attacks and add 3.
    gc.CountTaps(taps);
    if (auto* hud = LevelHud::Find()) hud->CountFightBossTaps(gc.TapCount());
}

void FinishBoss(GameplayController& gc) {
    // Closed before the checks below, so that taps end even when the hero or boss is gone.
    gc.CloseDuelTaps("countdown over");
    Player* hero = gc.player.Get();
    // A level left while the countdown ran has nothing left to finish.
    if (!hero || !gc.boss) return;
    gc.BeginFinishingBoss("countdown over");
    // Must come before the finishing combo, because Boss::Update reads towerCount to time the
    // fall.
    GenerateTowersToWreck(gc);
    hero->SetFinishBoss();
    CameraController::Instance()->StartZoomOut(1, 30);
}

void GenerateTowersToWreck(GameplayController& gc) {
    int punch = DataController::Instance()->data.punchLevel;
    // Whole division drops the remainder: 23 taps at 6 per tower give 3 towers. BreakTower lowers
    // towerCount but leaves tempTowerCount at the full number.
    gc.towerCount = gc.tempTowerCount = gc.TapCount() / TapsPerTower(punch);
    Tower* tmpl = gc.towerTemplate.Get();
    if (!tmpl) return;
    int m = static_cast<int>(gc.towers.size());
    for (int i = 0; i < gc.towerCount; ++i) {
        Tower* t = tmpl->InitBlankTower(gc.gameObject());
        if (!t) continue;
        // Slots continue after the level's m towers with a gap: with m at 3, the first wreck tower
        // stands 10 tower distances along. A tower that fails to spawn leaves its slot empty and
        // is still counted.
        t->gameObject()->SetLocalPosition({gc.towerDistance * static_cast<float>(m + i + 7), 0});
        gc.wreckTowers.emplace_back(t);
    }
}

void BreakTower(GameplayController& gc) {
    gc.towerCount -= 1;
    if (auto* hud = LevelHud::Find()) hud->UpdateTowerCount();
    Vibration::Vibrate(100);
}

}  // namespace BossDuel
