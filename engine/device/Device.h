#pragma once
#include <string>
#include <vector>

#include "engine/device/DateTime.h"

namespace engine {

// The phone's device services. The application's pause, resume and quit reach components
// through Engine::SendApplicationPause / SendApplicationQuit.
class Device {
public:
    virtual ~Device() = default;
    virtual DateTime LocalNow() = 0;
    virtual void Vibrate(int milliseconds) = 0;
    // Generated once and kept under the data directory.
    virtual std::string UniqueIdentifier() = 0;
    virtual std::string AppVersion() { return QM_VERSION; }
    // Hands the URL to the system's opener; true when it was accepted.
    virtual bool OpenURL(const std::string& url) = 0;
};

// The desktop's services: wall clock in the local time zone, URLs handed to xdg-open as an
// argument (never through a shell), vibration written to the debug log.
class SystemDevice : public Device {
public:
    explicit SystemDevice(std::string dataDir);
    DateTime LocalNow() override;
    void Vibrate(int milliseconds) override;
    std::string UniqueIdentifier() override;
    bool OpenURL(const std::string& url) override;

private:
    std::string dataDir_;
    std::string id_;
};

// Accepts only http, https and mailto links with no control characters.
bool IsOpenableUrl(const std::string& url);
// Loads or creates a random identifier kept in dataDir/device-id.
std::string LoadOrCreateDeviceId(const std::string& dataDir);

}  // namespace engine
