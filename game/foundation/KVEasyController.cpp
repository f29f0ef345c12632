/*
 * Feeds the touches of each frame to HandleTouch, which remembers where a touch began and last
 * moved, and on its end sorts the line between them into a swipe by angle and distance. The
 * touches share one pair of points, so fingers used together overwrite each other's.
 */
#include "game/foundation/KVEasyController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace Corvane::Tools {

void KVEasyController::Update() {
    const auto& touches = engine::Input::touches();
    for (const auto& t : touches)
        if (t.phase == engine::TouchPhase::Began) {
            if (t.tapCount == 2) engine::Log::Info("Double tap..");
            else if (t.tapCount == 1) engine::Log::Info("Single tap..");
        }
    for (const auto& t : touches) HandleTouch(static_cast<int>(t.phase), t.position, t.tapCount);
}

void KVEasyController::HandleTouch(int phase, engine::Vec2 screen, int) {
    engine::Vec2 p{screen.x, -screen.y};  // y up, so 0 degrees is straight up
    auto ph = static_cast<engine::TouchPhase>(phase);
    if (ph == engine::TouchPhase::Began) {
        fp = p;
        lp = p;
    } else if (ph == engine::TouchPhase::Moved) {
        lp = p;
        swipeDistanceX = std::fabs(lp.x - fp.x);
        swipeDistanceY = std::fabs(lp.y - fp.y);
    } else if (ph == engine::TouchPhase::Ended) {
        // With x passed before y, the angle runs clockwise from up: a drag of (100, 0) gives 90
        // and one of (-100, 0) gives -90. The end position itself is not read; lp is the last
        // move.
        angle = std::atan2(lp.x - fp.x, lp.y - fp.y) * 57.29578f;
        engine::GameObject* target = player.Get();
        auto turn = [&](float deg) {
            playerYaw += deg;
            if (target) {
                // The width is worked out from the height, not from the old width, so repeated
                // turns do not compound: at height 1, a yaw of 45 gives about 0.71, and past 90 it
                // turns negative and mirrors the figure.
                engine::Vec2 s = target->localScale();
                target->SetLocalScale({std::cos(playerYaw * engine::kDeg2Rad) * std::fabs(s.y), s.y});
            }
        };
        if (angle > 60 && angle < 120 && swipeDistanceX > 40) {
            engine::Log::Info("right swipe...");
            turn(45);
        } else if (angle > 150 || (angle < -150 && swipeDistanceY > 40)) {
            engine::Log::Info("down  swipe...");
            if (target) target->Translate({0, -2});
        } else if (angle > -120 && angle < -60 && swipeDistanceX > 40) {
            engine::Log::Info("left  swipe...");
            turn(-45);
        } else if (angle > -30 && angle < 30 && swipeDistanceY > 40) {
            engine::Log::Info("up  swipe...");
            if (target) target->Translate({0, 2});
        }
    }
}

}  // namespace Corvane::Tools
