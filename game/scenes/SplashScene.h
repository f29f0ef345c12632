#pragma once

namespace engine {
class Engine;
}

// Registers the scene "Splash", the application's first: the version, a loading bar and the
// SplashController that brings up the configuration and the first ad, then hands over to
// "Gameplay". The services that live for the whole run (ServicesController, Utils,
// AdsController) are made here, kept across scene loads, unless they exist already.
void RegisterSplashScene(engine::Engine& engine);
