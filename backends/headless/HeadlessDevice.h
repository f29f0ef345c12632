#pragma once
#include <string>
#include <vector>

#include "engine/device/Device.h"

namespace headless {

// Device services without a phone: a settable local clock (fixed, or advancing with the engine's
// real time), recorded vibrations and opened links.
class HeadlessDevice : public engine::Device {
public:
    explicit HeadlessDevice(engine::DateTime start = engine::DateTime::FromFields(2026, 1, 1, 12, 0, 0),
                            bool followRealTime = true);
    engine::DateTime LocalNow() override;
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    std::string UniqueIdentifier() override { return id; }
    bool OpenURL(const std::string& url) override;
    void SetNow(engine::DateTime t);
    void Advance(double seconds) { offsetMs_ += static_cast<int64_t>(seconds * 1000); }

    std::vector<int> vibrations;
    std::vector<std::string> openedUrls;
    std::string id = "headless-device";

private:
    engine::DateTime start_;
    int64_t offsetMs_ = 0;
    bool followRealTime_;
};

}  // namespace headless
