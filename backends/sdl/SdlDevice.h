#pragma once
#include <string>

#include "engine/device/BasicDevice.h"

namespace sdl {

// The desktop's device services: the wall clock and stored identifier of engine::BasicDevice,
// and links handed to SDL's opener (xdg-open on Linux, the browser's window.open on the web).
// Only http, https and mailto links are handed on, so a store's "market:" link is refused and
// the caller can fall back to the store's web page.
class SdlDevice : public engine::BasicDevice {
public:
    explicit SdlDevice(std::string dataDir);
    bool OpenURL(const std::string& url) override;
};

}  // namespace sdl
