/*
 * Runs one battle level from its record to its win or loss. GenerateLevel chooses the record,
 * resets the state and starts GenerateSequence, which builds the towers, shows the goal with a
 * camera flight and then opens dragging. Taking towers raises currentTowerIndex through NextTower
 * until CheckWin either starts the win or hands over to the boss duel, and Clear removes what was
 * built. Each start raises generation_, and delayed work compares its remembered number with it,
 * so a callback from an earlier level does nothing. Update polls for postponed floor resolutions
 * and duel taps.
 */
#include "game/battle/GameplayController.h"

#include "game/services/GameTrace.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleFx.h"
#include "game/battle/Boss.h"
#include "game/battle/BossDuel.h"
#include "game/battle/CombatRules.h"
#include "game/battle/Floor.h"
#include "game/battle/LevelHud.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleTemplates.h"
#include "game/data/DataLoader.h"
#include "game/data/Utils.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

using engine::GameObject;
using engine::Handle;
using engine::Vec2;

namespace {

// Reads "t_f" leniently: a piece that is not a number gives 0; fewer than two pieces: none.
bool ParseLock(const std::string& lock, int& t, int& f) {
    // "2_3" gives t = 2 and f = 3, and so does "2_3_9", since the second piece ends at the next
    // underscore. "5" has no underscore, so the result is false and t and f keep their old values.
    auto cut = lock.find('_');
    if (cut == std::string::npos) return false;
    auto second = lock.substr(cut + 1);
    auto end = second.find('_');
    if (end != std::string::npos) second = second.substr(0, end);
    t = ObjectData::ParseIntOrZero(lock.substr(0, cut));
    f = ObjectData::ParseIntOrZero(second);
    return true;
}

}  // namespace

// Falls back to KillAllEnemies until a record has been loaded, so the target can be asked for
// before the first level.
LevelTarget GameplayController::Target() const { return data ? data->target : LevelTarget::KillAllEnemies; }

// Levels past the end of the list start over at position 1, so the introductory entry 0 is not
// repeated. With 5 entries, level 4 is position 4, level 5 gives 1 + 4 % 4 = 1 and level 8 gives 1
// + 7 % 4 = 4. An empty list gives -1, which the caller must check.
int GameplayController::ListPosition(int lvl, int count) {
    if (count <= 0) return -1;
    if (lvl < 0) return 0;
    if (lvl < count) return lvl;
    // The wrap below divides by count - 1, which would be zero for a single entry.
    if (count == 1) return 0;
    return 1 + (lvl - 1) % (count - 1);
}

// The index uses the same numbering as currentTowerIndex: 0 is the hero's own tower and enemy
// towers follow from 1. A tower outside the list gives -1.
int GameplayController::IndexOfTower(const Tower* t) const {
    for (size_t i = 0; i < towers.size(); ++i)
        if (towers[i].Get() == t) return static_cast<int>(i);
    return -1;
}

// Shows an interstitial when the count reaches the configured number and starts counting again.
// With a pacing of 3 the third tower triggers it; the count returns to 0 even if there is no ads
// controller. Without Utils the pacing is 0, which a count just raised from zero does not match.
void GameplayController::SetTowerClearCount(int v) {
    towerClearCount = v;
    int pacing = 0;
    if (auto* u = Utils::Instance()) pacing = u->adsConfig.towerCount;
    if (towerClearCount == pacing) {
        if (auto* ads = AdsController::Instance()) ads->ShowInterstitial();
        towerClearCount = 0;
    }
}

// --- the gates

bool GameplayController::SetGate(bool& gate, bool open, const char* name, const char* reason) {
    // A gate already in the wanted state returns before the trace call, so callers may close a
    // gate repeatedly and the trace still records real changes alone.
    if (gate == open) return false;
    gate = open;
    GameTrace::Gate(name, open, reason);
    return true;
}

// The result of SetGate is ignored on purpose of the second step: the hero's collider and pace are
// restored even if the gate was open already. A hero in mid-drag is left as he is.
void GameplayController::OpenDrag(const char* reason) {
    SetGate(canDragPlayer_, true, "drag", reason);
    // Whenever he may be picked up he must be there to be touched, and moves at his own pace
    // again (a follow-up's brisk pace ends with it).
    if (Player* hero = player.Get(); hero && !hero->isDragging) {
        if (auto* c = hero->col.Get()) c->SetEnabled(true);
        hero->SetPace(false, false);
    }
}

void GameplayController::CloseDrag(const char* reason) { SetGate(canDragPlayer_, false, "drag", reason); }

// The count is zeroed before the gate opens, so taps from an earlier duel do not carry over into
// this one.
void GameplayController::OpenDuelTaps(const char* reason) {
    tapCount_ = 0;
    SetGate(fightingBoss_, true, "duel_taps", reason);
}

void GameplayController::CloseDuelTaps(const char* reason) { SetGate(fightingBoss_, false, "duel_taps", reason); }

// Taps reported while the gate is closed are dropped, and so are zero or negative numbers, so the
// count can only grow until it is reset.
void GameplayController::CountTaps(int taps) {
    if (fightingBoss_ && taps > 0) tapCount_ += taps;
}

void GameplayController::BeginFinishingBoss(const char* reason) {
    SetGate(finishingBoss_, true, "finishing_boss", reason);
}

void GameplayController::EndFinishingBoss(const char* reason) {
    SetGate(finishingBoss_, false, "finishing_boss", reason);
}

bool GameplayController::MayResolveNow() const {
    const Player* hero = player.Get();
    return canDragPlayer_ && hero && !hero->isDragging;
}

// Holds one floor at a time: a second call replaces the first. The level's number is kept beside
// it so that ResolvePending can tell a leftover from an earlier level.
void GameplayController::ResolveLater(Floor* floor) {
    pendingResolve_ = floor;
    pendingGeneration_ = generation_;
}

void GameplayController::ResolvePending() {
    Floor* f = pendingResolve_.Get();
    if (!f) return;
    if (!IsCurrentLevel(pendingGeneration_)) {
        pendingResolve_.Reset();
        return;
    }
    // The floor stays pending here, so the attempt is repeated each frame until dragging is open
    // and the hero has been put down.
    if (!MayResolveNow()) return;
    // Cleared before HandleFollowUp is called, so a new ResolveLater made during that call is not
    // wiped out afterwards.
    pendingResolve_.Reset();
    // Only if it still stands as it was: the hero on it and an occupant left to meet (a drop in
    // the meantime may have resolved it already).
    Tower* t = f->tower.Get();
    if (f->player.Get() == player.Get() && f->indexObject >= 0 && t && t->FloorCount() == 1) f->HandleFollowUp();
}

// Wraps an action so that it runs only while the present level is still the current one. The
// controller is held by handle and the number by value, so the wrapper may outlive both the level
// and the controller; an empty action is skipped.
std::function<void()> GameplayController::BoundToLevel(std::function<void()> action) {
    Handle<GameplayController> self(this);
    const int gen = generation_;
    return [self, gen, action = std::move(action)] {
        if (auto* g = self.Get(); g && g->IsCurrentLevel(gen) && action) action();
    };
}

// --- starting a level

void GameplayController::GenerateLevel(PlayMode mode) {
    // The record is found before anything is changed. A missing level or challenge therefore
    // returns with the running level still intact.
    Utils* utils = Utils::Instance();
    DataController* dc = DataController::Instance();
    int wanted = mode == PlayMode::Challenge ? challengeLevel_ : (dc ? dc->Level() : 0);
    LevelData* record = nullptr;
    if (utils) {
        if (mode == PlayMode::Challenge) {
            // A challenge number outside the list is refused, unlike a normal level, which
            // ListPosition wraps round.
            if (wanted < 0 || wanted >= static_cast<int>(utils->levelChallengeData.size())) {
                engine::Log::Errorf("challenge {} does not exist ({} configured)", wanted,
                                    utils->levelChallengeData.size());
                return;
            }
            record = DataLoader::LoadDataChallenge(utils->levelChallengeData, wanted);
        } else {
            int pos = ListPosition(wanted, static_cast<int>(utils->levelData.size()));
            if (pos >= 0) record = DataLoader::LoadData(utils->levelData, pos);
        }
    }
    if (!record) {
        engine::Log::Errorf("no level record for level {}", wanted);
        return;
    }

    // Raised before Clear and before any new state is set, so that callbacks waiting from the
    // previous level already count as outdated.
    ++generation_;
    levelStartedAt_ = engine::Time::realtimeAsDouble();
    playMode = mode;
    // Keeps the number asked for, not the wrapped list position. With 5 records, level 8 plays
    // record 4 but the HUD and the events still say 8.
    level = wanted;
    if (auto* hud = LevelHud::Find()) hud->OnShowGameplay(true);
    Clear(true);
    // Has to follow Clear(true), which switches the background off.
    if (auto* bg = background.Get()) bg->SetActive(true);
    // The level works on its own copy, and data points at that copy, so later code does not depend
    // on how long the loader keeps its record.
    current_ = *record;
    data = &current_;

    CloseDrag("level start");
    CloseDuelTaps("level start");
    EndFinishingBoss("level start");
    checkingWin = false;
    levelBuilt = false;
    currentTowerIndex = 0;
    LockFloor.Reset();
    hiddenItem_.Reset();
    tapCount_ = towerCount = tempTowerCount = 0;

    // The weapon videos offered today.
    if (dc) {
        int today = engine::Engine::Current().device().LocalNow().DayOfYear();
        // The stored day differs from today, so the count of weapon videos starts again from zero.
        if (dc->data.dayWeaponAds != today) {
            dc->data.dayWeaponAds = today;
            dc->data.countWeaponAds = 0;
        }
    }
    int r = engine::Random::Range(0, 100);
    isShowWeaponAds = false;
    if (utils && dc) {
        // The draw must fall under the percentage, the level must be high enough and today's count
        // must still be below its limit; only then is the ads controller asked for a ready video.
        // At 30 percent a draw of 29 passes and 30 does not.
        const AdsConfig& pacing = utils->adsConfig;
        if (r < pacing.weaponAdsPercent && level >= pacing.weaponAdsLevel &&
            dc->data.countWeaponAds < pacing.weaponAdsCount) {
            auto* ads = AdsController::Instance();
            isShowWeaponAds = ads && ads->IsRewardedReady();
        }
    }

    if (auto* hud = LevelHud::Find()) {
        hud->SetLevel(level, data->target);
        hud->StopFightBoss();
    }
    if (auto* cam = CameraController::Instance()) cam->ResetMatchWidth();
    if (auto* snd = SoundController::Instance()) snd->PlayBGMBattle(data->target);

    // An earlier build may still be waiting, for example inside the introduction; it is stopped so
    // that two sequences do not run at once.
    StopCoroutine(generateRoutine_);
    generateRoutine_ = StartCoroutine(GenerateSequence());
}

// Builds the level over several frames. Another level may start during any wait, so generation_ is
// compared after each one before the level's objects are touched again.
engine::Routine GameplayController::GenerateSequence() {
    const int gen = generation_;
    co_await engine::NextFrame();
    if (gen != generation_ || !data) co_return;
    if (auto* hud = LevelHud::Find()) hud->InitTowerIcon();

    const auto& parsed = data->details.towers();
    const int n = static_cast<int>(parsed.size());
    // On a boss level the last entry describes the boss instead of a tower: with 4 entries there
    // are 3 enemy towers, and the first object on the last entry's first floor supplies the boss's
    // HP.
    const bool bossLevel = data->target == LevelTarget::DefeatGiantBoss;
    const int enemyTowers = bossLevel ? n - 1 : n;
    if (enemyTowers < 1 || !towerTemplate || !data->unusable.empty()) {
        // Nothing to play: the level is passed over as if won, without its gold.
        if (!data->unusable.empty()) engine::Log::Errorf("level {} cannot be used ({}); it is skipped", level, data->unusable);
        else engine::Log::Errorf("level {} has no enemy tower to build; it is skipped", level);
        ReportLevelEnd("skipped");
        if (playMode == PlayMode::Normal) {
            Handle<GameplayController> self(this);
            // Goes through a delayed call because NextLevel can lead to GenerateLevel, which stops
            // generateRoutine_, the very coroutine running here.
            engine::Tweens::DelayedCall(0, [self, gen] {
                if (auto* g = self.Get(); g && g->generation_ == gen) g->NextLevel();
            }, true);
        } else if (auto* hud = LevelHud::Find()) {
            // A challenge has no following level to pass on to, so the player is taken home.
            hud->OnHome();
        }
        co_return;
    }

    // A tower never grows past the tallest enemy tower: the hero's tower gains a floor for each
    // one taken but the last, which he stands on when it becomes his.
    int tallest = 1;
    for (int i = 0; i < enemyTowers; ++i)
        tallest = std::max(tallest, static_cast<int>(parsed[static_cast<size_t>(i)].floors.size()));
    // Must come before anything is placed: it sets towerDistance, which the positions of the boss
    // and the towers are computed from.
    FitToView(tallest);

    if (bossLevel) {
        int hp = 0;
        const TowerData& last = parsed.back();
        if (!last.floors.empty() && !last.floors[0].objects.empty()) hp = last.floors[0].objects[0].qty;
        if (Boss* tmpl = bossTemplate.Get()) {
            if (Boss* b = tmpl->Init(hp, gameObject())) {
                boss = b;
                // The boss stands 1.3 distances past the last enemy tower. With 4 entries that
                // tower is at 3 distances and the boss at 3 + 1.3 = 4.3.
                b->gameObject()->SetLocalPosition({towerDistance * (static_cast<float>(n - 1) + 1.3f), -9.1f});
            }
        }
    }

    // The record gives the hero's starting HP, except for the two targets below, where he gets the
    // unlimited value whatever the record says.
    int baseHp = data->details.base;
    if (data->target == LevelTarget::RewardTreasure || data->target == LevelTarget::SeduceGirl)
        baseHp = Player::kUnlimitedHp;

    // The hero's tower goes into the list first, which fixes index 0 as his. Enemy tower i then
    // stands at i + 1 distances, and both NextTower and the lock rely on this order.
    if (Tower* t = towerTemplate->InitPlayer(baseHp, gameObject())) {
        t->gameObject()->SetLocalPosition({0, 0});
        baseTower = t;
        towers.emplace_back(t);
    }
    for (int i = 0; i < enemyTowers; ++i) {
        if (Tower* t = towerTemplate->Init(parsed[static_cast<size_t>(i)], gameObject())) {
            t->gameObject()->SetLocalPosition({towerDistance * static_cast<float>(i + 1), 0});
            towers.emplace_back(t);
        }
    }

    const std::string& lock = data->details.lock;
    if (!lock.empty()) {
        int t = 0, f = 0;
        if (!ParseLock(lock, t, f)) {
            // Tower 0 means no lock and is passed over without a message; a first piece that is
            // not a number also ends up here as 0.
            engine::Log::Errorf("level {}: lock \"{}\" is not of the form tower_floor; no floor is locked", level, lock);
        } else if (t != 0) {
            // Towers count from the hero's at 0, but floors count from 1, so "2_3" locks
            // towers[2]->floors[2], on the second enemy tower. Both numbers are checked before
            // they are used as indexes.
            Tower* tw = t > 0 && t < static_cast<int>(towers.size()) ? towers[static_cast<size_t>(t)].Get() : nullptr;
            if (tw && f >= 1 && f <= tw->FloorCount())
                LockFloor = tw->floors[static_cast<size_t>(f - 1)];
            else
                engine::Log::Errorf("level {}: lock \"{}\" names no floor of the level; no floor is locked", level, lock);
        }
    }
    if (Floor* lf = LockFloor.Get()) lf->SetLockDoor(true);

    // The view starts halfway between the hero's tower and the first enemy tower, the same framing
    // NextTower uses for later pairs.
    if (towers.size() >= 2) {
        float x = (towers[0]->gameObject()->position().x + towers[1]->gameObject()->position().x) / 2;
        if (auto* cam = CameraController::Instance()) cam->FocusToObject({x, 1});
    }
    levelBuilt = true;
    GameTrace::LevelBuilt(playMode, level, Target(), static_cast<int>(towers.size()), baseHp);

    if (!showIntro) {
        RunFlyOver();
    } else {
        Player* hero = player.Get();
        if (hero) hero->gameObject()->SetActive(false);
        // The introduction takes 1.5 + 3 + 5 = 9.5 seconds: the curtain fades after the first
        // wait, the hero appears after the second, and the camera flight starts after the third.
        co_await engine::WaitForSeconds(1.5f);
        if (gen != generation_) co_return;
        IntroFadeIn();
        if (auto* cam = CameraController::Instance()) cam->ZoomOutPlayer(player ? player->gameObject() : nullptr);
        co_await engine::WaitForSeconds(3);
        if (gen != generation_) co_return;
        // Fetched again because the hero may have been removed during the waits.
        if ((hero = player.Get())) {
            hero->gameObject()->SetActive(true);
            hero->SetRevive();
        }
        co_await engine::WaitForSeconds(5);
        if (gen != generation_) co_return;
        RunFlyOver();
        showIntro = false;
        if (auto* img = intro.Get()) img->gameObject()->SetActive(false);
    }
    if (playMode == PlayMode::Normal)
        if (auto* sc = ServicesController::Instance()) sc->TrackEvent("level_start", "level", level);
}

// Flies to the goal, which is the boss if there is one and otherwise the last tower, and continues
// in OnFlyOverDone. Without a camera controller the callback is run at once, or the level would
// stay closed to dragging.
void GameplayController::RunFlyOver() {
    float x = 0;
    if (Boss* b = boss.Get())
        x = b->gameObject()->position().x;
    else if (!towers.empty() && towers.back())
        x = towers.back()->gameObject()->position().x;
    const int gen = generation_;
    Handle<GameplayController> self(this);
    auto done = [self, gen] {
        if (auto* g = self.Get(); g && g->generation_ == gen && g->LevelRunning()) g->OnFlyOverDone();
    };
    // Brisk: a glance at the goal and back, so a retry is playable again within 1.5 s.
    if (auto* cam = CameraController::Instance())
        cam->RunCimematics({x, 1}, kFlyOverDelay, kFlyOverMove, kFlyOverHold, kFlyOverBack, 0, done);
    else
        done();
}

void GameplayController::OnFlyOverDone() {
    auto* hud = LevelHud::Find();
    // On the introductory level, normal level 0, the buttons are not shown.
    if ((playMode == PlayMode::Normal && level > 0) || playMode == PlayMode::Challenge)
        if (hud) hud->ShowGameplayButtons();
    const auto& baseItems = data->details.baseItems();
    if (!baseItems.empty()) {
        // With the panel open, time is stopped and the method returns before OpenDrag, so the hero
        // cannot be picked up yet. An offer that cannot be shown is only logged, and play opens
        // normally.
        if (baseItems.size() >= 2 && hud && hud->HasBaseItemPanel()) {
            hud->OnOpenBaseItemPanel();
            engine::Time::SetTimeScale(0);
            return;
        }
        engine::Log::Errorf("level {}: the starting-weapon offer needs two entries and its panel; none is made", level);
    }
    OpenDrag("level opened");
    // The pointer is shown on the introductory level alone, and only while the hero still stands
    // on the first floor of his own tower.
    if (level == 0 && playMode == PlayMode::Normal && !towers.empty() && towers[0]->FloorCount() > 0 &&
        towers[0]->floors[0] && towers[0]->floors[0]->player)
        ShowTut1();
}

void GameplayController::FitToView(int floors) {
    GameObject* go = gameObject();
    // A negative value means the scene's distance has not been recorded yet. Each level starts
    // from that recorded distance, so a widening made for one level does not add to the next.
    if (sceneTowerDistance_ < 0) sceneTowerDistance_ = towerDistance;
    towerDistance = sceneTowerDistance_;
    // A shake still running would carry the old place back at its end.
    StopCoroutine(shakeRoutine_);
    engine::Tweens::Kill(go, false);
    float scale = 1, y = 0;
    engine::Camera* cam = engine::Camera::main();
    Tower* tmpl = towerTemplate.Get();
    LevelHud* levelHud = LevelHud::Find();
    const engine::Vec2 screen = engine::Screen::size();
    // If any of these is missing, the level keeps scale 1 and height 0.
    if (cam && tmpl && levelHud && screen.x > 0 && screen.y > 0) {
        const engine::Rect view = cam->PixelRect(screen);
        const float ppu = cam->PixelsPerUnit(screen);
        const LevelHud::Reserve hud = levelHud->HudReserve();
        if (ppu > 0 && view.h > 0 && hud.valid) {
            const float halfH = view.h / ppu / 2;
            // The roof clears the HUD; the foot stands on the banner's strip, kept free whether a
            // banner shows yet or not, so its coming never covers the hero or a floor in play.
            const float hudDepth = (hud.top - view.y) / ppu;
            const float bannerDepth = CameraController::BannerReserve(screen.x) / ppu;
            const float top = CameraController::kPosY + halfH - hudDepth - 0.1f;
            const float bottom = CameraController::kPosY - halfH + bannerDepth + 0.05f;
            const float low = tmpl->startPosY - BattleTemplates::kFootDepth;
            const float high = tmpl->SlotY(std::max(1, floors)) + BattleTemplates::kRoofRise;
            const float tall = high - low;
            // Shrinks the level if the tallest tower does not fit: 8 units of room for a tower of
            // 10 gives 0.8. The scale starts at 1 and std::min only lowers it, so small levels are
            // not enlarged.
            if (tall > 0 && top > bottom) scale = std::min(scale, (top - bottom) / tall);
            // Across: the view is centred between the two towers in play. The one under attack
            // must end left of the button column (room), the next one must stay out of the view
            // (edge), or its numbers would stand under the buttons. With half a floor's width w,
            // half a roof's r and a distance d between towers: scale (d/2 + w) <= room and
            // scale (3d/2 - r) >= edge, which some d meets while scale <= (3 room - edge) / (r + 3w).
            const float w = BattleTemplates::kFloorWidth / 2;
            const float r = BattleTemplates::kRoofHalfWidth;
            const float room = (hud.right - (view.x + view.w / 2)) / ppu - 0.2f;
            const float edge = view.w / ppu / 2 + 0.1f;
            if (room > 0) scale = std::min(scale, (3 * room - edge) / (r + 3 * w));
            // On a narrow view 3 * room can be less than edge, which would make the scale zero or
            // negative; the lower limit keeps it positive for the division that follows.
            scale = std::max(scale, 0.2f);
            // This is scale (3d/2 - r) >= edge solved for d. With edge 3, scale 0.5 and r 1.5, d
            // must be at least (6 + 1.5) / 1.5 = 5; a larger scene distance is kept.
            towerDistance = std::max(sceneTowerDistance_, (edge / scale + r) / 1.5f);
            // Puts the scaled foot exactly on the bottom line. With bottom -4, scale 0.5 and low
            // -2, y is -3, and the foot lands at -3 + 0.5 * -2 = -4.
            y = bottom - scale * low;
        }
    }
    go->SetLocalScale(scale);
    go->SetLocalPosition({0, y});
}

// --- tearing down

void GameplayController::Clear(bool clearboss) {
    // With clearboss false the boss, the hero and the background stay while the towers go; with
    // true everything is removed. The pointer and gates are shut first, so no drag or tap is
    // accepted during the removal.
    HideTut();
    CloseDrag("level cleared");
    CloseDuelTaps("level cleared");
    EndFinishingBoss("level cleared");
    for (auto& t : towers)
        if (auto* tw = t.Get()) BattleFx::Despawn(tw->gameObject());
    towers.clear();
    baseTower.Reset();
    if (clearboss) {
        if (auto* b = boss.Get()) BattleFx::Despawn(b->gameObject());
        if (auto* p = player.Get()) BattleFx::Despawn(p->gameObject());
        boss.Reset();
        player.Reset();
        if (auto* bg = background.Get()) bg->SetActive(false);
    }
    for (auto& t : wreckTowers)
        if (auto* tw = t.Get()) BattleFx::Despawn(tw->gameObject());
    wreckTowers.clear();
    floorRemoveCount = 0;
    LockFloor.Reset();
    levelBuilt = false;
}

// --- progress through the level

void GameplayController::UpdateCurrentTowerStanding(Tower* tower) {
    if (auto* hud = LevelHud::Find()) hud->UpdateTowerIcon(IndexOfTower(tower));
    // Lets NextTower work again; it ignores every call between its own start and this point.
    nextingTower = false;
}

// Uses the real-time clock, so the time spent with the game's time scale at 0 counts too.
double GameplayController::SecondsSinceLevelStart() const {
    return engine::Time::realtimeAsDouble() - levelStartedAt_;
}

bool GameplayController::InFinalStretch() const {
    if (!LevelRunning()) return false;
    // The last comparison is true once the next tower is the last. With the hero's tower and three
    // enemy towers the size is 4, so it holds from index 2 on.
    return checkingWin || FightingBoss() || FinishingBoss() || currentTowerIndex >= static_cast<int>(towers.size()) - 2;
}

// Moves the hero's position on by one tower. The flag makes repeated reports of the same conquest
// count once, until UpdateCurrentTowerStanding lifts it.
void GameplayController::NextTower() {
    if (nextingTower) return;
    nextingTower = true;
    currentTowerIndex += 1;
    // No tower is left to attack. With 4 towers this happens when the index becomes 3, and the
    // camera stays where it is because there is no next pair to frame.
    if (currentTowerIndex >= static_cast<int>(towers.size()) - 1) {
        CheckWin();
        return;
    }
    if (auto* from = towers[static_cast<size_t>(currentTowerIndex - 1)].Get()) from->isChecked = true;
    float x = (towers[static_cast<size_t>(currentTowerIndex)]->gameObject()->position().x +
               towers[static_cast<size_t>(currentTowerIndex + 1)]->gameObject()->position().x) / 2;
    if (auto* cam = CameraController::Instance()) cam->MoveToPosition({x, 1}, 0, 1, 0, nullptr);
}

void GameplayController::AddFloorToCurrentTower() {
    // Both counts rise before any early return, so the taken floor is counted even if the hero's
    // tower cannot grow.
    floorRemoveCount += 1;
    SetTowerClearCount(towerClearCount + 1);
    if (currentTowerIndex < 0 || currentTowerIndex >= static_cast<int>(towers.size())) return;
    Tower* current = towers[static_cast<size_t>(currentTowerIndex)].Get();
    if (!current) return;
    const HiddenItemLevelData& hidden = data->details.hiddenitem;
    // The test is for equality, so the item is offered once per level: with monsterRequire 3, the
    // third removed floor puts it on the first floor of the current tower in place of a blank
    // floor. Zero means there is no hidden item.
    if (hidden.monsterRequire > 0 && hidden.monsterRequire == floorRemoveCount) {
        std::optional<ObjectData> item = hidden.Parse();
        if (item && current->FloorCount() > 0 && current->floors[0]) {
            hiddenItem_ = current->floors[0]->InitObject(*item, isShowWeaponAds);
            return;
        }
        engine::Log::Errorf("level {}: hidden item \"{}\" is not kind_quantity; a blank floor is added instead", level,
                            hidden.item);
    }
    current->InitBlankFloor(true);
}

// The level is won: the last resolution plays out, its HP count reaches the final value and
// stands a moment in view, and only then the win screen covers the level.
engine::Routine GameplayController::WinWhenSeen() {
    const int gen = generation_;
    CloseDrag("level won");
    float waited = 0;
    // The hero is fetched again after each frame, since he may disappear while the coroutine
    // waits. The 3 second limit keeps an HP count that does not finish from holding up the win.
    for (Player* hero = player.Get(); hero && !hero->HpCountDone() && waited < 3; hero = player.Get()) {
        co_await engine::NextFrame();
        waited += engine::Time::deltaTime();
    }
    co_await engine::WaitForSeconds(kWinBeat);
    // The level may have been replaced or ended during the waits; a win reported now would belong
    // to the wrong one.
    if (gen != generation_ || !LevelRunning()) co_return;
    // Reported before Clear, which removes the hero whose HP goes into the report.
    ReportLevelEnd("win");
    if (auto* hud = LevelHud::Find()) hud->OnOpenWinPanel();
    Clear(true);
}

// The flag stays set once a win or the boss duel has begun, so further reports cannot start a
// second one. GenerateLevel resets it for the next level.
void GameplayController::CheckWin() {
    if (checkingWin) return;
    checkingWin = true;
    auto win = [this] { StartCoroutine(WinWhenSeen()); };
    switch (Target()) {
        case LevelTarget::KillAllEnemies:
        case LevelTarget::FindTreasure:
        case LevelTarget::RescueGirl:
            win();
            break;
        case LevelTarget::DefeatGiantBoss:
            // The last tower does not win this level; it only brings on the boss, and the duel
            // decides from there.
            StartCoroutine(BossDuel::BossEntry(*this));
            break;
        case LevelTarget::SeduceGirl:
        case LevelTarget::RewardTreasure: {
            // The hidden item is a bonus: it may still be taken while the level runs, but it never
            // holds the win back.
            int left = 0;
            // Looks through every tower, the hero's included. If two occupants remain and one is
            // the hidden item, left is 1 and the win has to wait; if only the hidden item remains,
            // left is 0.
            for (auto& t : towers)
                if (auto* tw = t.Get())
                    for (auto& f : tw->floors)
                        if (auto* fl = f.Get())
                            for (auto& o : fl->objects) left += o.Get() != hiddenItem_.Get();
            if (left == 0) win();
            // Occupants still on the field: a later completion report decides. Keeping the
            // check closed here would leave the run without an end.
            else checkingWin = false;
            break;
        }
        default:
            // A goal this game does not know is reached by taking the last tower.
            engine::Log::Errorf("level {} has an unknown target {}; it is won by its last tower", level,
                                static_cast<int>(Target()));
            win();
            break;
    }
}

void GameplayController::CheckLose() {
    // Comes before Clear so that the hero's HP can still be read.
    ReportLevelEnd("lose");
    if (playMode == PlayMode::Challenge || level > 0) {
        BattleFx::PlaySound("sfx_lose");
        if (auto* hud = LevelHud::Find()) hud->OnOpenLosePanel();
        Clear(true);
        return;
    }
    // The introductory level is lost by design: the game moves on by itself.
    const int gen = generation_;
    Handle<GameplayController> self(this);
    engine::Tweens::DelayedCall(2.0f, [self, gen] {
        auto* g = self.Get();
        if (!g || g->generation_ != gen) return;
        g->NextLevel();
        // Setting this after NextLevel is early enough, because GenerateSequence waits a frame
        // before it reads showIntro.
        g->showIntro = true;
    }, true);
}

void GameplayController::ReportLevelEnd(const std::string& result) {
    Player* hero = player.Get();
    DataController* dc = DataController::Instance();
    GameTrace::LevelEnd(playMode, playMode == PlayMode::Challenge ? challengeLevel_ : level, Target(), result,
                        hero ? hero->HP() : 0, dc ? dc->Gold() : 0);
}

void GameplayController::NextLevel() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // The saved level moves on first, so it has advanced even if the player is sent home below
    // instead of into the next battle.
    dc->SetLevel(dc->Level() + 1);
    int tutorialLevel = Utils::Instance() ? Utils::Instance()->levelUpgradeTutorial : Utils::kDefaultLevelUpgradeTutorial;
    // With a tutorial level of 5, reaching level 6 leads home instead of into battle, unless
    // punchTutorial is already set.
    if (dc->Level() == tutorialLevel + 1 && !dc->data.punchTutorial) {
        if (auto* hud = LevelHud::Find()) hud->OnHome();
        return;
    }
    GenerateLevel(PlayMode::Normal);
}

void GameplayController::X2HP() {
    if (Player* hero = player.Get()) {
        hero->SetHP(CombatRules::DoubleBonus(hero->HP()));
        hero->PlayChangeHPEffect(false);
    }
    BattleFx::PlaySound("sfx_x2power");
}

// --- highlights and the hand pointer

void GameplayController::ShowAvailableFloors() {
    // Only the tower after the current one is open to attack, so only its floors light up. On the
    // last tower this index is past the end and nothing is lit.
    size_t next = static_cast<size_t>(currentTowerIndex + 1);
    if (next < towers.size() && towers[next])
        for (auto& f : towers[next]->floors)
            if (auto* fl = f.Get()) fl->SetHighlight2(true);
    if (auto* h = handTut.Get(); h && h->gameObject()->activeSelf()) HideTut();
}

void GameplayController::HideAvailableFloors() {
    size_t next = static_cast<size_t>(currentTowerIndex + 1);
    if (next < towers.size() && towers[next])
        for (auto& f : towers[next]->floors)
            if (auto* fl = f.Get()) fl->SetHighlight2(false);
}

void GameplayController::HideTut() {
    // The tween's completion starts the next leg and, after the last leg, the next round; killing
    // it is what ends the pointer's loop.
    if (tweenHandTut.IsActive()) tweenHandTut.Kill();
    tweenHandTut = engine::Tween();
    if (auto* h = handTut.Get()) h->gameObject()->SetActive(false);
    if (auto* hud = LevelHud::Find()) hud->ShowIntroHint(false);
}

// Finds a path for the hand that covers none of the HP numbers in the two rooms. Candidates are
// tried from the simplest to the longest and the first clear one wins, so the order of kPlaces is
// also the order of preference.
std::vector<Vec2> GameplayController::HandPath(const Floor* from, const Floor* to) const {
    // Places low in a room, among the figures, nearest the middle first.
    static constexpr Vec2 kPlaces[] = {{0, -0.75f},    {0.3f, -0.75f}, {-0.3f, -0.75f}, {0.6f, -0.75f},
                                       {-0.6f, -0.75f}, {0.9f, -0.75f}, {-0.9f, -0.75f}, {1.2f, -0.75f},
                                       {-1.2f, -0.75f}, {1.5f, -0.75f}, {-1.5f, -0.75f}, {0, -1.0f},
                                       {0.6f, -1.0f},   {-0.6f, -1.0f}, {1.2f, -1.0f},   {-1.2f, -1.0f}};
    // Beside the tower, outside its walls, where no number stands.
    constexpr float kOutside = BattleTemplates::kFloorWidth / 2 + 0.5f;
    const float scale = kHandScale * gameObject()->lossyScale().x;
    const float margin = 0.1f * gameObject()->lossyScale().x;
    // The numbers of both rooms, in the world.
    std::vector<engine::Rect> numbers;
    // Number boxes are local to their floor, so two opposite corners are converted to world space.
    // The minimum and the absolute difference keep width and height positive even if an axis is
    // mirrored.
    for (const Floor* f : {from, to})
        for (const engine::Rect& n : f->NumberBoxes()) {
            const Vec2 a = f->gameObject()->TransformPoint({n.x, n.y});
            const Vec2 b = f->gameObject()->TransformPoint({n.x + n.w, n.y + n.h});
            numbers.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
        }
    auto clear = [&](const std::vector<Vec2>& path) {
        constexpr int kSteps = 24;
        for (size_t k = 0; k + 1 < path.size(); ++k)
            for (int i = 0; i <= kSteps; ++i) {
                // Each leg is sampled at 25 points, from i = 0 to 24, so both of its ends are
                // tested as well.
                const Vec2 p = path[k] + (path[k + 1] - path[k]) * (static_cast<float>(i) / kSteps);
                const engine::Rect hand{p.x + scale * kHandBox.x - margin, p.y + scale * kHandBox.y - margin,
                                        scale * kHandBox.w + 2 * margin, scale * kHandBox.h + 2 * margin};
                // Two boxes collide only if they overlap on both axes; boxes that merely touch at
                // an edge do not count.
                for (const engine::Rect& n : numbers)
                    if (hand.x < n.x + n.w && n.x < hand.x + hand.w && hand.y < n.y + n.h && n.y < hand.y + hand.h)
                        return false;
            }
        return true;
    };
    auto at = [](const Floor* f, Vec2 local) { return f->gameObject()->TransformPoint(local); };
    // Straight from room to room, the same place in both first (straight across or straight
    // up); else out of the first room's side, along the tower's outside and into the second.
    for (Vec2 p : kPlaces)
        if (std::vector<Vec2> path{at(from, p), at(to, p)}; clear(path)) return path;
    // Tries all 16 * 16 = 256 pairs of places, which allows slanted paths.
    for (Vec2 p : kPlaces)
        for (Vec2 q : kPlaces)
            if (std::vector<Vec2> path{at(from, p), at(to, q)}; clear(path)) return path;
    for (float side : {1.0f, -1.0f})
        for (Vec2 p : kPlaces)
            for (Vec2 q : kPlaces)
                if (std::vector<Vec2> path{at(from, p), at(from, {side * kOutside, p.y}), at(to, {side * kOutside, q.y}),
                                           at(to, q)};
                    clear(path))
                    return path;
    // No candidate was clear, so the hand takes the plain middle path across the numbers. The
    // result thus has at least two points, and callers may use front() without a check.
    return {at(from, kPlaces[0]), at(to, kPlaces[0])};
}

// Plays one leg and calls itself for the next when the tween completes. The given seconds cover
// the whole path, and each leg gets a share by its length: lengths 1, 3 and 1 in one second take
// 0.2, 0.6 and 0.2. The current leg is kept in tweenHandTut so that HideTut can stop it.
void GameplayController::MoveHandAlong(std::vector<Vec2> path, size_t leg, float seconds, std::function<void()> done) {
    GameObject* hand = handTut.Get() ? handTut->gameObject() : nullptr;
    if (!hand || leg + 1 >= path.size()) {
        if (done) done();
        return;
    }
    float total = 0;
    for (size_t k = 0; k + 1 < path.size(); ++k) total += (path[k + 1] - path[k]).Length();
    const float share = total > 0 ? (path[leg + 1] - path[leg]).Length() / total : 1;
    Handle<GameplayController> self(this);
    // Copied out first, because path itself is moved into the completion callback in the statement
    // below.
    const Vec2 next = path[leg + 1];
    tweenHandTut = engine::Tweens::Move(hand, next, seconds * share)
                       .OnComplete([self, path = std::move(path), leg, seconds, done = std::move(done)]() mutable {
                           if (auto* g = self.Get()) g->MoveHandAlong(std::move(path), leg + 1, seconds, std::move(done));
                       });
}

void GameplayController::PlaceHand(GameObject* hand, Vec2 at) {
    hand->SetActive(true);
    // The level's own size (FitToView), so that the hand keeps its place among the numbers.
    hand->SetLocalScale(kHandScale * gameObject()->lossyScale().x);
    hand->SetPosition(at);
    hand->localZ = -1;
}

// Shows one round of the hand from the hero's first floor to the first enemy floor, then calls
// itself again. The path is worked out anew each round, so changed numbers are taken into account,
// and the loop ends by itself when a needed floor is gone.
void GameplayController::ShowTut1() {
    HideTut();
    auto* h = handTut.Get();
    if (!h || towers.size() < 2 || towers[0]->FloorCount() < 1 || towers[1]->FloorCount() < 1) return;
    GameObject* hand = h->gameObject();
    std::vector<Vec2> path = HandPath(towers[0]->floors[0].Get(), towers[1]->floors[0].Get());
    PlaceHand(hand, path.front());
    // Has to come after HideTut at the start of the round, which switches the hint off.
    if (auto* hud = LevelHud::Find()) hud->ShowIntroHint(true);
    Handle<GameplayController> self(this);
    MoveHandAlong(std::move(path), 0, 1, [self] {
        if (auto* g = self.Get()) g->ShowTut1();
    });
}

void GameplayController::ShowTut2() {
    HideTut();
    auto* h = handTut.Get();
    if (!h || towers.size() < 2 || towers[1]->FloorCount() < 1) return;
    GameObject* hand = h->gameObject();
    // With a single floor left there is no second room to point to, so the hand ends up hidden and
    // no further round is started.
    if (towers[1]->FloorCount() < 2) {
        PlaceHand(hand, towers[1]->floors[0]->gameObject()->position());
        HideTut();
        return;
    }
    std::vector<Vec2> path = HandPath(towers[1]->floors[0].Get(), towers[1]->floors[1].Get());
    PlaceHand(hand, path.front());
    Handle<GameplayController> self(this);
    MoveHandAlong(std::move(path), 0, 1, [self] {
        if (auto* g = self.Get()) g->ShowTut2();
    });
}

void GameplayController::CheckTut() {
    // The second pointer appears once, on the introductory level, when the hero has reached the
    // first floor of the first enemy tower; showTut2 blocks any repeat.
    if (level != 0 || playMode != PlayMode::Normal || showTut2 || towers.size() < 2) return;
    Tower* t1 = towers[1].Get();
    if (!t1 || t1->FloorCount() < 1 || !t1->floors[0] || !t1->floors[0]->player) return;
    ShowTut2();
    showTut2 = true;
}

// --- the introduction image

// The curtain closes quickly so that its line ("Too strong... for now!") stands fully shown for
// a moment before the next level's opening fades it away; a fade starting ends the other.
void GameplayController::IntroFadeIn() {
    // Fades the image to 0, uncovering the level, over 1.5 seconds. IntroFadeOut is the opposite
    // and brings the image up to 1.
    if (auto* img = intro.Get()) {
        engine::Tweens::Kill(img->gameObject());
        engine::Tweens::Fade(img, img->gameObject(), 0, 1.5f);
    }
}

void GameplayController::IntroFadeOut() {
    if (auto* img = intro.Get()) {
        engine::Tweens::Kill(img->gameObject());
        // GenerateSequence switches the image off when the introduction ends, so it must be active
        // again before it can fade in.
        img->gameObject()->SetActive(true);
        engine::Tweens::Fade(img, img->gameObject(), 1, 0.6f);
    }
}

// --- break and shake

void GameplayController::PlayBreak() {
    if (currentTowerIndex >= 0 && currentTowerIndex < static_cast<int>(towers.size()))
        if (auto* t = towers[static_cast<size_t>(currentTowerIndex)].Get()) t->PlayBreak();
}

// The usual shake is six moves of 0.05 seconds, about 0.3 seconds in all, before the return to the
// starting place.
void GameplayController::ShakeCamera() { ShakeCamera(6, 0.3f, 0.05f); }

void GameplayController::ShakeCamera(float repeat, float offset, float time) {
    StopCoroutine(shakeRoutine_);
    shakeRoutine_ = StartCoroutine(ShakeRoutine(repeat, offset, time));
}

engine::Routine GameplayController::ShakeRoutine(float repeat, float offset, float time) {
    GameObject* go = gameObject();
    // It is this object, carrying the level, that moves and not the camera. The place is
    // remembered here because the last move has to bring the level back to it.
    Vec2 start = go->localPosition();
    for (int i = 0; static_cast<float>(i) < repeat; ++i) {
        // Each target is measured from the starting place and not from the previous target, so the
        // shake does not wander: with an offset of 0.3 it stays within 0.3 on each axis.
        Vec2 to{start.x + engine::Random::Range(-offset, offset), start.y + engine::Random::Range(-offset, offset)};
        engine::Tweens::LocalMove(go, to, time);
        co_await engine::WaitForSeconds(time);
    }
    engine::Tweens::LocalMove(go, start, time);
}

// --- the duel

void GameplayController::StartFightBoss() { BossDuel::StartFightBoss(*this); }
void GameplayController::FinishBoss() { BossDuel::FinishBoss(*this); }
void GameplayController::GenerateTowersToWreck() { BossDuel::GenerateTowersToWreck(*this); }
void GameplayController::BreakTower() { BossDuel::BreakTower(*this); }

void GameplayController::Update() {
    // Polled every frame, since a postponed floor has to wait for dragging to open and for the
    // hero to be put down, and neither event calls back here.
    ResolvePending();
    BossDuel::HandleTap(*this);
}

void GameplayController::RemapReferences(const engine::CloneMap& map) {
    // Points a cloned controller's scene references at the objects of its own copy. Handles filled
    // during play, such as towers, boss and player, are not remapped.
    map.Remap(background);
    map.Remap(intro);
    map.Remap(handTut);
    map.Remap(towerTemplate);
    map.Remap(bossTemplate);
}
