#pragma once
#include <string>

#include "engine/device/DateTime.h"

namespace engine {

// The phone's device services, implemented by each backend (the desktop's under backends/sdl,
// the simulated one under backends/headless, the browser's beside them). The application's
// pause, resume and quit reach components through Engine::SendApplicationPause /
// SendApplicationQuit. Every call is made on the main thread and returns without waiting for
// the user.
class Device {
public:
    virtual ~Device() = default;
    // The local date and time as the device shows it.
    virtual DateTime LocalNow() = 0;
    // A short buzz; a device without a motor ignores it.
    virtual void Vibrate(int milliseconds) = 0;
    // Generated once and kept under the data directory; never empty.
    virtual std::string UniqueIdentifier() = 0;
    virtual std::string AppVersion() { return QM_VERSION; }
    // Hands a link to whatever the platform opens it with: a web page, a store page, or for a
    // "mailto:" link a mail being written. False when the link is refused or nothing on the
    // device handles its scheme; nothing else happens then, so a caller may try another form.
    virtual bool OpenURL(const std::string& url) = 0;
};

// True for http, https and mailto links with no control characters: the only links a desktop
// opener is given.
bool IsOpenableUrl(const std::string& url);
// Loads or creates a random identifier kept in dataDir/device-id.
std::string LoadOrCreateDeviceId(const std::string& dataDir);

}  // namespace engine
