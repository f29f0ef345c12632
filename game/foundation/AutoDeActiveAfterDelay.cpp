/*
 * Each enabling starts a coroutine that waits delay seconds and then hands the object to
 * SmartPool.
 */
#include "game/foundation/AutoDeActiveAfterDelay.h"

#include "game/foundation/SmartPool.h"

namespace Corvane::Tools {

void AutoDeActiveAfterDelay::OnEnable() { StartCoroutine(Retire()); }

engine::Routine AutoDeActiveAfterDelay::Retire() {
    co_await engine::WaitForSeconds(delay);
    SmartPool::Instance()->Despawn(gameObject());
}

}  // namespace Corvane::Tools
