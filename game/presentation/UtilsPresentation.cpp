/*
 * Finds configured art for the game's types and names, dresses a figure in a head and a weapon,
 * flies pooled coins and hearts to a destination, and runs a gold label from the old amount to the
 * new. A flight is two tweens in a row, and Arrive ends it by returning the item to SmartPool.
 * Tweens and the label's coroutine outlive the call that started them, so they hold handles and
 * look the object up again at each stage. A flight's callback goes with its first item, not its
 * last.
 */
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/data/ItemData.h"
#include "game/data/Utils.h"
#include "game/foundation/SmartPool.h"
#include "game/foundation/Tools.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/Vibration.h"
#include "game/profile/DataController.h"

using engine::GameObject;
using engine::Vec2;

const ObjectTypeSprite* Utils::GetObjectTypeSpriteByType(LevelObjectType type) const {
    // The first entry of the type wins. The result points into objectTypeSprites itself, so it
    // must not be kept across a change to that list.
    for (auto& s : objectTypeSprites)
        if (s.type == type) return &s;
    return nullptr;
}

const engine::FigureData* Utils::GetRandomEnemySkeletonDataAsset() const {
    if (enemySkeletonDataAssets.empty()) return nullptr;
    // The size is passed as the upper bound, so this relies on the integer Range leaving that
    // bound out: three assets must give 0, 1 or 2.
    return enemySkeletonDataAssets[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(enemySkeletonDataAssets.size())))];
}

const engine::FigureData* Utils::GetWeaponSkeletonDataAssetByType(WeaponType type) const {
    for (auto& w : weaponSkeletonDataAssets)
        if (w.weaponType == type) return w.skeleton;
    return nullptr;
}

std::string Utils::GetShopIcon(const std::string& name) const {
    // The list holds the icon names themselves, so this is a membership test: a known name comes
    // back unchanged and an unknown one gives an empty string.
    for (auto& s : shopItemIcons)
        if (s == name) return s;
    return {};
}

void Utils::GenerateCharacter(engine::Figure* figure, const std::string& weaponId, const std::string& skinId,
                              const std::string& anim) {
    if (!figure) return;
    ItemData weapon = ItemData::GetItem(weaponId);
    ItemData skin = ItemData::GetItem(skinId);
    WeaponType kind = weapon.WeaponType();
    // An item without a weapon kind still needs a body to show, so it borrows the axe's figure
    // data; the check further down keeps a weapon out of its hands.
    const engine::FigureData* data = GetWeaponSkeletonDataAssetByType(kind == WeaponType::None ? WeaponType::Axe : kind);
    if (!data) {
        engine::Log::Errorf("no figure data for weapon kind {}", static_cast<int>(kind));
        return;
    }
    figure->SetData(data);
    figure->Initialize(true);
    // One skin is put together from separate parts, so heads and weapons combine freely. Skin
    // index 3 with weapon index 2 gives head/head_3 plus weapon/weapon_2.
    engine::Skin custom("custom-skin");
    std::string head = fmt::format("head/head_{}", skin.Index());
    const engine::Skin* headSkin = data->FindSkin(head);
    if (!headSkin) {
        // A skin id without a head in the art: the default head rather than none.
        engine::Log::Errorf("figure has no part {}; wearing head/head_0", head);
        headSkin = data->FindSkin("head/head_0");
    }
    if (headSkin) custom.AddSkin(*headSkin);
    // A missing weapon part is passed over without a log line, and the figure then appears with
    // its head alone.
    if (kind != WeaponType::None)
        if (const engine::Skin* w = data->FindSkin(fmt::format("weapon/weapon_{}", weapon.Index()))) custom.AddSkin(*w);
    figure->SetSkin(custom);
    figure->skeleton().SetSlotsToSetupPose();
    // Tracks and pose are reset before the new animation is set, so that nothing of an earlier one
    // carries over when a figure is reused.
    figure->state().ClearTracks();
    figure->skeleton().SetToSetupPose();
    Corvane::Tools::Tools::SetAnim(figure, anim, true);
}

namespace {
// The end of one flight: the first item calls back; coins clink and buzz.
void Arrive(engine::Handle<GameObject> item, bool first, bool coin, const std::function<void()>& callback) {
    // The callback runs before the item is looked up: should it destroy the item, the handle comes
    // back null and the despawn is skipped.
    if (first && callback) callback();
    if (coin) {
        SoundController::Instance()->PlaySound("Picked Coin");
        Vibration::Vibrate(50);
    }
    if (auto* g = item.Get()) SmartPool::Instance()->Despawn(g);
}
}  // namespace

void Utils::SpawnGold(GameObject* start, GameObject* destination, float duration, int count,
                      std::function<void()> callback) {
    GameObject* tmpl = goldTemplate.Get();
    // Without a coin to fly, the reward still arrives: the caller's flow goes on.
    if (!tmpl || !destination || !start || count <= 0) {
        if (callback) callback();
        return;
    }
    // The coins scatter around the start for half a second, then each flies on for a time of its
    // own, so they arrive spread out rather than together.
    engine::Handle<GameObject> dest(destination);
    for (int i = 0; i < count; ++i) {
        Vec2 p = start->position();
        GameObject* coin = SmartPool::Instance()->Spawn(tmpl, destination);
        if (!coin) continue;
        coin->name = std::to_string(i);
        float dx = engine::Random::Range(-rangeSpawn, rangeSpawn);
        float dy = engine::Random::Range(-rangeSpawn, rangeSpawn);
        // The flight time varies by half a second either way and is held at zero or more: a
        // duration of 0.3 draws from -0.2 to 0.8, and a negative draw becomes 0.
        float flight = std::max(0.0f, engine::Random::Range(duration - 0.5f, duration + 0.5f));
        coin->SetPosition(p);
        engine::Handle<GameObject> h(coin);
        bool first = i == 0;
        engine::Tweens::Move(coin, {p.x + dx, p.y + dy}, 0.5f).OnComplete([h, dest, flight, first, callback] {
            GameObject* c = h.Get();
            if (!c) return;
            // The destination is read when the scatter ends, so a target that moved in the
            // meantime is still met. If it is gone, the coin flies to where it already is, and
            // Arrive still returns it to the pool.
            Vec2 to = dest ? dest->position() : c->position();
            engine::Tweens::Move(c, to, flight).OnComplete([h, first, callback] { Arrive(h, first, true, callback); });
        });
    }
}

void Utils::SpawnGold(Vec2 start, GameObject* destination, float duration, int count, std::function<void()> callback,
                      float rise) {
    SpawnColumn(start, destination, duration, count, std::move(callback), false, rise);
}

void Utils::SpawnHeart(Vec2 start, GameObject* destination, float duration, int count, std::function<void()> callback,
                       float rise) {
    SpawnColumn(start, destination, duration, count, std::move(callback), true, rise);
}

void Utils::SpawnColumn(Vec2 start, GameObject* destination, float duration, int count, std::function<void()> callback,
                        bool heart, float rise) {
    GameObject* tmpl = heart ? heartTemplate.Get() : goldTemplate.Get();
    if (!tmpl || !destination || count <= 0) {
        if (callback) callback();
        return;
    }
    engine::Handle<GameObject> dest(destination);
    // Nothing is random here, unlike the flight from an object: the items share one path and the
    // same times. With rangeSpawn 120 they start at start.y + 30 and rise to start.y + 70.
    float y0 = start.y + 0.25f * rangeSpawn;
    float y1 = y0 + rangeSpawn / 3;
    for (int i = 0; i < count; ++i) {
        GameObject* item = SmartPool::Instance()->Spawn(tmpl, destination);
        if (!item) continue;
        item->name = std::to_string(i);
        item->SetPosition({start.x, y0});
        item->SetLocalScale(0.7f);
        engine::Handle<GameObject> h(item);
        bool first = i == 0;
        engine::Tweens::Move(item, {start.x, y1}, rise).OnComplete([h, dest, duration, first, heart, callback] {
            GameObject* c = h.Get();
            if (!c) return;
            Vec2 to = dest ? dest->position() : c->position();
            engine::Tweens::Move(c, to, duration).OnComplete([h, first, heart, callback] {
                // Hearts arrive without the coin's sound and buzz, hence the negated flag.
                Arrive(h, first, !heart, callback);
            });
        });
    }
}

void Utils::PlayChangeGoldEffect(engine::Text* label, std::function<void()> callback, double seconds) {
    StartCoroutine(ChangeGoldRoutine(engine::Handle<engine::Text>(label), std::move(callback), seconds));
}

engine::Routine Utils::ChangeGoldRoutine(engine::Handle<engine::Text> label, std::function<void()> callback,
                                         double seconds) {
    DataController* dc = DataController::Instance();
    // Both amounts are read once, so gold earned while the label is running does not change where
    // it stops.
    const int target = dc->Gold();
    const int before = dc->GoldBefore;
    double value = before;
    // A frozen frame (time scale 0) still counts, at the frame's real length.
    float dt = engine::Time::deltaTime();
    if (dt <= 0) dt = engine::Time::unscaledDeltaTime();
    // The step must be above zero, or the loop below would never reach the target.
    if (dt <= 0) dt = 1.0f / 60;
    // The step is fixed from a single frame's length: 100 to 400 in 1 second at 1/60 second per
    // frame gives 5 per frame, 60 frames in all. The lower limit on seconds avoids a division by
    // zero.
    const double step = static_cast<double>(dt) * std::fabs(static_cast<double>(target) - before) / std::max(seconds, 1e-3);
    const bool up = value < target;
    // The direction was settled beforehand, so the loop also ends when a step passes the target.
    // Equal amounts skip it altogether.
    while (up ? value < target : value > target) {
        value += up ? step : -step;
        if (auto* t = label.Get()) t->SetText(fmt::format("{}", static_cast<long long>(std::trunc(value))));
        co_await engine::NextFrame();
    }
    // The last step can land beyond the target, so the exact amount is written here. The callback
    // follows even if the label has gone.
    if (auto* t = label.Get()) t->SetText(fmt::format("{}", target));
    if (callback) callback();
}
