#pragma once
#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}
class UIController;

// The punch upgrade of the main menu. UIController's OnPunchLevelChange, OnUpgradePunch and
// OnCheckPunchTutorial live in PunchUpgrade.cpp; these are the pieces they share.
namespace PunchUpgrade {

inline constexpr int32_t kMaxLevel = 9;
// The menu's PLAY button (200 units tall) is centred at this share of the menu's height; the
// upgrade, its line and its hint stand on it, so a menu taller than 16:9, which lifts PLAY,
// lifts them too (placed from the bottom, the line sat over PLAY's top).
inline constexpr float kPlayAnchor = 0.12f;

// A stored level outside 0..9 (a damaged profile) counts as the nearest one, as in the duel.
int32_t Effective(int32_t punchLevel);
// "LV.{0}" with the level shown one higher than stored (LV.1 to LV.10).
std::string LevelLabel(int32_t punchLevel);
// The price of the next step for a punch level.
int32_t NextCost(int32_t punchLevel);
// "MAXED" at the top, "FREE" for a free step, else the price in plain decimal.
std::string CostLabel(int32_t punchLevel);
bool CanUpgrade(int32_t punchLevel, int32_t gold);

// The upgrade button with its level and price labels and the hint pointing at it, laid out under
// parent (the main menu) and wired to ui's fields and its OnUpgradePunch.
void Build(engine::GameObject* parent, UIController* ui);

}  // namespace PunchUpgrade
