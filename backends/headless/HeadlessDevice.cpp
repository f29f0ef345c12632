/*
 * Builds the local time from a start moment, an offset and, when following it, the engine's real
 * time.
 */
#include "backends/headless/HeadlessDevice.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace headless {

HeadlessDevice::HeadlessDevice(engine::DateTime start, bool followRealTime)
    : start_(start), followRealTime_(followRealTime) {}

engine::DateTime HeadlessDevice::LocalNow() {
    int64_t ms = offsetMs_;
    if (followRealTime_) ms += static_cast<int64_t>(engine::Time::realtimeAsDouble() * 1000.0);
    return start_.AddMilliseconds(ms);
}

void HeadlessDevice::SetNow(engine::DateTime t) {
    start_ = t;
    // Cancels the real time already passed: set at 5 s, the offset is -5000, so LocalNow starts
    // from t.
    offsetMs_ = followRealTime_ ? -static_cast<int64_t>(engine::Time::realtimeAsDouble() * 1000.0) : 0;
}

bool HeadlessDevice::OpenURL(const std::string& url) {
    if (!engine::IsOpenableUrl(url)) return false;
    openedUrls.push_back(url);
    return true;
}

}  // namespace headless
