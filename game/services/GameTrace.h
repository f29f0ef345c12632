#pragma once
#include <cstdint>
#include <string>

#include "game/data/LevelTarget.h"
#include "game/data/PlayMode.h"

// What the game reports to the trace tap (engine::Trace): the headless runner writes these as
// JSON lines and counts finished levels by "level_end"; tests read them to follow a level.
class GameTrace {
public:
    static void LevelBuilt(PlayMode mode, int32_t level, LevelTarget target, int towers, int32_t hp);
    // result: "win", "lose", or "skipped" (a level that could not be built).
    static void LevelEnd(PlayMode mode, int32_t level, LevelTarget target, const std::string& result, int32_t hp,
                         int32_t gold);
    // A drop of the hero: tower counted from the first enemy tower as 1, floor from the bottom as 1.
    static void Drop(int tower, int floor);
    static void HpChanged(int32_t from, int32_t to);
    // A floor resolves one occupant against the hero: its kind (LevelObjectType) and number.
    static void Resolve(int32_t kind, int32_t qty);
    static void PanelOpened(const std::string& name);
    static void PanelClosed(const std::string& name);
    static void Saved(int32_t gold, int32_t level);
    // From now on every ProfileSaved of the event bus becomes a Saved line; a second call changes
    // nothing. The harness calls it once, before any profile exists.
    static void FollowProfileSaves();
    // A short notice shown to the player ("No video right now").
    static void Notice(const std::string& text);
    // A gate of the level controller opened or closed ("drag", "duel_taps", "finishing_boss").
    static void Gate(const char* name, bool open, const char* reason);
};
