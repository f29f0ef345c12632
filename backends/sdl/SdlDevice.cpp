#include "backends/sdl/SdlDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace sdl {

SdlDevice::SdlDevice(std::string dataDir) : engine::BasicDevice(std::move(dataDir)) {}

bool SdlDevice::OpenURL(const std::string& url) {
    if (!engine::IsOpenableUrl(url)) {
        engine::Log::Debug("no opener for a link of scheme " + url.substr(0, url.find(':')));
        return false;
    }
    // SDL passes the link to the opener as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Errorf("cannot open link: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace sdl
