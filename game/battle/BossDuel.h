#pragma once
#include "engine/routine/Routine.h"

class GameplayController;

// The giant-boss duel, as steps of the level controller. GameplayController forwards to these:
//   CheckWin on a DefeatGiantBoss level  -> StartCoroutine(BossDuel::BossEntry(*this))
//   StartFightBoss()                     -> BossDuel::StartFightBoss(*this)
//   Update() (the per-frame tap handler) -> BossDuel::HandleTap(*this)
//   FinishBoss()                         -> BossDuel::FinishBoss(*this)
//   GenerateTowersToWreck()              -> BossDuel::GenerateTowersToWreck(*this)
//   BreakTower()                         -> BossDuel::BreakTower(*this)
// They read and write the controller's duel fields (boss, player, towers, wreckTowers,
// towerTemplate, towerDistance, towerCount, tempTowerCount) and change its gates (drag, duel
// taps, finishing) only through the controller's gate operations.
namespace BossDuel {

// The hero turns giant: HUD swapped, camera between hero and boss, then the growth animation.
engine::Routine BossEntry(GameplayController& gc);
// The HP decision: the boss wins ties; otherwise the duel gets ready for taps.
void StartFightBoss(GameplayController& gc);
// A press that began this frame during the duel is one punch.
void HandleTap(GameplayController& gc);
// The countdown ended: no more taps, wreck towers built, the finishing combo.
void FinishBoss(GameplayController& gc);
void GenerateTowersToWreck(GameplayController& gc);
// A wreck tower collapsed under the flying boss.
void BreakTower(GameplayController& gc);
// Taps needed per wreck tower at a punch level (clamped to 0..9, so never 0).
int TapsPerTower(int punchLevel);

}  // namespace BossDuel
