/*
 * Turns calls from the game into named records with key-value fields for engine::Trace. Each
 * emitter asks Trace::Enabled first and does nothing while tracing is off, so callers need no
 * check of their own. Profile saves can also arrive by the event bus: once FollowProfileSaves has
 * registered the listener, a ProfileSaved event runs through SaveListener into Saved. Readers
 * match on the record names and field keys, so renaming one here changes the format for them.
 */
#include "game/services/GameTrace.h"

#include "engine/core/Trace.h"
#include "game/foundation/KVEventManager.h"
#include "game/profile/ProfileSaved.h"

namespace {
// Whatever is not Challenge is written as "normal", so a further PlayMode value would be reported
// as normal until it gets a name here.
const char* ModeName(PlayMode m) { return m == PlayMode::Challenge ? "challenge" : "normal"; }

class SaveListener : public Corvane::Tools::KVEventListener<ProfileSaved> {
public:
    void OnKVEvent(const ProfileSaved& saved) override { GameTrace::Saved(saved.gold, saved.level); }
};
}  // namespace

void GameTrace::LevelBuilt(PlayMode mode, int32_t level, LevelTarget target, int towers, int32_t hp) {
    if (!engine::Trace::Enabled()) return;
    // The target goes out as its enum number, so reordering LevelTarget changes what the recorded
    // values mean.
    engine::Trace::Emit("level_built", {{"mode", ModeName(mode)}, {"level", level},
                                        {"target", static_cast<int>(target)}, {"towers", towers}, {"hp", hp}});
}
void GameTrace::LevelEnd(PlayMode mode, int32_t level, LevelTarget target, const std::string& result, int32_t hp,
                         int32_t gold) {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Emit("level_end", {{"mode", ModeName(mode)}, {"level", level}, {"target", static_cast<int>(target)},
                                      {"result", result}, {"hp", hp}, {"gold", gold}});
}
void GameTrace::Drop(int tower, int floor) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("drop", {{"tower", tower}, {"floor", floor}});
}
void GameTrace::HpChanged(int32_t from, int32_t to) {
    // Going from 20 to 15 writes one record; 20 to 20 writes none.
    if (engine::Trace::Enabled() && from != to) engine::Trace::Emit("hp", {{"from", from}, {"to", to}});
}
void GameTrace::Resolve(int32_t kind, int32_t qty) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("resolve", {{"kind", kind}, {"qty", qty}});
}
void GameTrace::PanelOpened(const std::string& name) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("panel_open", {{"panel", name}});
}
void GameTrace::PanelClosed(const std::string& name) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("panel_close", {{"panel", name}});
}
void GameTrace::Saved(int32_t gold, int32_t level) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("save", {{"gold", gold}, {"level", level}});
}
void GameTrace::FollowProfileSaves() {
    // As long-lived as the bus itself, so the bus never holds a listener that is gone.
    static SaveListener listener;
    // Registers even while tracing is off: Saved tests the switch at each event.
    Corvane::Tools::KVEventManager::AddListener<ProfileSaved>(&listener);
}
void GameTrace::Gate(const char* name, bool open, const char* reason) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("gate", {{"gate", name}, {"open", open}, {"reason", reason}});
}
void GameTrace::Notice(const std::string& text) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("notice", {{"text", text}});
}
