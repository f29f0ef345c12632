#pragma once

namespace engine {

class Engine;
class Input;
class PhysicsSystem;
class PhysicsRaycaster;
class Renderer;
class RenderSystem;

struct DefaultSystems {
    Input* input = nullptr;
    PhysicsSystem* physics = nullptr;
    PhysicsRaycaster* worldRaycaster = nullptr;
    RenderSystem* render = nullptr;
};

// Creates the engine's standard systems once (calling it again reuses them and only sets the
// renderer): pointer input with the world raycaster, physics, rendering (renderer may be null:
// nothing is drawn). Other parts of the engine install theirs next to these.
DefaultSystems InstallDefaultSystems(Engine& engine, Renderer* renderer);

}  // namespace engine
