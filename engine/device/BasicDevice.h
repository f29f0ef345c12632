#pragma once
#include <string>

#include "engine/device/Device.h"

namespace engine {

// The device services that need no platform: the wall clock in the local time zone, an
// identifier kept in the data directory, vibration written to the debug log. It opens no link
// (OpenURL refuses every one): it is what an engine without a backend's device gets, and the
// base a desktop backend adds its link opener to.
class BasicDevice : public Device {
public:
    explicit BasicDevice(std::string dataDir);
    DateTime LocalNow() override;
    void Vibrate(int milliseconds) override;
    std::string UniqueIdentifier() override;
    bool OpenURL(const std::string& url) override;

private:
    std::string dataDir_;
    std::string id_;
};

}  // namespace engine
