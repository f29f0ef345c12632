#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/data/LevelData.h"
#include "game/data/LevelTarget.h"
#include "game/data/PlayMode.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Image;
class Figure;
}  // namespace engine

class Tower;
class Boss;
class Player;
class Floor;
class ObjectGame;

// Runs one level at a time: builds the towers, the hero and the boss, opens the level, gates
// dragging, moves the view from tower to tower, grows the hero's tower, decides win and loss.
class GameplayController
    : public engine::ComponentOf<GameplayController, Corvane::Tools::Singleton<GameplayController>> {
public:
    engine::Handle<engine::GameObject> background;
    engine::Handle<engine::Image> intro;
    engine::Handle<engine::Figure> handTut;
    int level = 0;
    // The record being played: a copy taken when the level starts, so a catalogue refilled
    // meanwhile cannot pull it away from under the running level.
    LevelData* data = nullptr;
    engine::Handle<Tower> towerTemplate;
    float towerDistance = 2;
    engine::Handle<Boss> bossTemplate;
    std::vector<engine::Handle<Tower>> towers;
    std::vector<engine::Handle<Tower>> wreckTowers;
    engine::Handle<Tower> baseTower;
    engine::Handle<Player> player;
    int currentTowerIndex = 0;
    engine::Handle<Boss> boss;
    int floorRemoveCount = 0;
    engine::Handle<Floor> LockFloor;
    int towerCount = 0;
    int tempTowerCount = 0;
    bool checkingWin = false;
    bool nextingTower = false;
    int towerClearCount = 0;
    bool isShowWeaponAds = false;
    bool showTut2 = false;
    bool showIntro = false;
    PlayMode playMode = PlayMode::Normal;
    engine::Tween tweenHandTut;

    // --- the gates. Each is changed only through its two operations, which name the reason;
    // the trace records every change ("gate": name, open, reason), so a level that stops says who
    // closed a gate last. docs/architecture.md has the table of who opens and closes each.

    // The player may pick the hero up. Opening it also gives the hero back his touch area.
    bool CanDragPlayer() const { return canDragPlayer_; }
    void OpenDrag(const char* reason);
    void CloseDrag(const char* reason);
    // The duel counts taps while this is open; opening it starts the count at 0.
    bool FightingBoss() const { return fightingBoss_; }
    void OpenDuelTaps(const char* reason);
    void CloseDuelTaps(const char* reason);
    int TapCount() const { return tapCount_; }
    // Counts `taps` presses of the duel; nothing while the duel's taps are closed.
    void CountTaps(int taps);
    // The finishing combo is on: the hero's blows strike the boss and send him flying.
    bool FinishingBoss() const { return finishingBoss_; }
    void BeginFinishingBoss(const char* reason);
    void EndFinishingBoss(const char* reason);

    // A floor's last occupant that meets the hero without a drop waits while another resolution
    // runs or the player holds the hero; it is resolved in the first frame both are over.
    bool MayResolveNow() const;
    void ResolveLater(Floor* floor);
    void ResolvePending();

    // The level being played changes with every start: a callback that outlives the frame keeps
    // the number it was made for and acts only while that level still runs (BoundToLevel).
    int Generation() const { return generation_; }
    // `action` wrapped so that it does nothing once this level is over (cleared, left, or replaced
    // by another one), whatever object the pool has meanwhile made of what it touched.
    std::function<void()> BoundToLevel(std::function<void()> action);
    // True when a callback made for level `generation` may still act on it.
    bool IsCurrentLevel(int generation) const { return generation == generation_ && LevelRunning(); }

    int FloorRemoveCount() const { return floorRemoveCount; }
    void SetFloorRemoveCount(int v) { floorRemoveCount = v; }
    int TowerClearCount() const { return towerClearCount; }
    void SetTowerClearCount(int v);
    int ChallengeLevel() const { return challengeLevel_; }
    void SetChallengeLevel(int v) { challengeLevel_ = v; }
    LevelTarget Target() const;
    // The block of ten levels the running level belongs to (levels 0-9 are block 0); a
    // challenge belongs to the block of the main levels it is ranked with. The scenery and the
    // monsters change from block to block.
    int LevelBlock() const { return playMode == PlayMode::Challenge ? challengeLevel_ + 1 : (level < 0 ? 0 : level / 10); }

    void GenerateLevel(PlayMode mode);
    void Clear(bool clearboss);
    void NextLevel();
    void CheckWin();
    void CheckLose();
    void NextTower();
    void UpdateCurrentTowerStanding(Tower* tower);
    void AddFloorToCurrentTower();
    void ShowAvailableFloors();
    void HideAvailableFloors();
    void CheckTut();
    void ShowTut1();
    void ShowTut2();
    void HideTut();
    void IntroFadeIn();
    void IntroFadeOut();
    void X2HP();
    void PlayBreak();
    void ShakeCamera();
    void ShakeCamera(float repeat, float offset, float time);
    void StartFightBoss();
    void FinishBoss();
    void GenerateTowersToWreck();
    void BreakTower();

    int IndexOfTower(const Tower* t) const;
    // Position in a main level list of `count` records of the record that level number plays.
    static int LevelListPosition(int lvl, int count) { return ListPosition(lvl, count); }
    // Tells the trace how the level ended: "win", "lose" or "skipped".
    void ReportLevelEnd(const std::string& result);
    // True while a level is standing (built and not yet cleared).
    bool LevelRunning() const { return !towers.empty(); }
    // Real seconds since GenerateLevel last started a level; very large before the first.
    double SecondsSinceLevelStart() const;
    // From the attack on the last enemy tower until the level has ended (the win check, the
    // boss duel and his fall): the drops whose outcome the player is waiting to see.
    bool InFinalStretch() const;
    // True once the generation sequence has finished building (the fly-over may still run).
    bool levelBuilt = false;

    // The opening fly-over to the level's goal and back, in seconds of game time.
    // Seconds the final HP stands in view before the win screen opens.
    static constexpr float kWinBeat = 0.7f;
    static constexpr float kFlyOverDelay = 0.15f, kFlyOverMove = 0.45f, kFlyOverHold = 0.3f, kFlyOverBack = 0.45f;

    // Sizes and places the whole level (this object's transform) so that its tallest tower, roof
    // included, stands between the bottom of the view and the HUD, and the two towers in play
    // stay left of the HUD's button column. `floors`: the most floors a tower of it will hold.
    void FitToView(int floors);

    // The hint hand points low in a room, among the figures, where its drawing (the ring about
    // the point, the hand below and right of it: kHandBox in its own units about the point)
    // covers none of the room's numbers all along its move (HandPath); it is drawn kHandScale of
    // the level's size.
    static constexpr engine::Rect kHandBox{-0.6f, -1.3f, 1.5f, 1.9f};
    static constexpr float kHandScale = 1.0f;

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine GenerateSequence();
    engine::Routine ShakeRoutine(float repeat, float offset, float time);
    engine::Routine WinWhenSeen();
    void RunFlyOver();
    // The hint hand's move between two floors: from low in one room to low in the other,
    // straight or round the tower's side, such that all along it the hand covers none of their
    // numbers (when some such move is found among a few places; else straight, middle to middle).
    std::vector<engine::Vec2> HandPath(const Floor* from, const Floor* to) const;
    // Moves the hand along the path in `seconds` in all, then calls `done`.
    void MoveHandAlong(std::vector<engine::Vec2> path, size_t leg, float seconds, std::function<void()> done);
    void PlaceHand(engine::GameObject* hand, engine::Vec2 at);
    void OnFlyOverDone();
    // Record position in the level list for a level number: past the end the list replays
    // from position 1 in a loop.
    static int ListPosition(int level, int count);
    LevelData current_;
    // The tower distance the scene set: the least one; a level whose view is shrunk spaces its
    // towers wider (FitToView).
    float sceneTowerDistance_ = -1;
    int challengeLevel_ = 0;
    int generation_ = 0;
    double levelStartedAt_ = -1e9;
    bool canDragPlayer_ = false;
    engine::Handle<Floor> pendingResolve_;
    engine::Handle<ObjectGame> hiddenItem_;
    int pendingGeneration_ = -1;
    bool fightingBoss_ = false;
    bool finishingBoss_ = false;
    int tapCount_ = 0;
    // Reports a gate's change to the trace; false when it was already so.
    static bool SetGate(bool& gate, bool open, const char* name, const char* reason);
    engine::RoutineHandle generateRoutine_;
    engine::RoutineHandle shakeRoutine_;
};
