/*
 * Finds or creates an engine's input, raycaster, physics and render systems, wires the raycaster
 * into input, and returns plain pointers to them; what is created here is handed to the engine as
 * a shared pointer.
 */
#include "engine/EngineSetup.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

DefaultSystems InstallDefaultSystems(Engine& engine, Renderer* renderer) {
    DefaultSystems out;

    out.input = engine.GetSystem<Input>();
    if (!out.input) {
        auto input = std::make_shared<Input>();
        // The plain pointer is taken before the move, which leaves the local shared_ptr empty.
        out.input = input.get();
        engine.AddSystem(Phase::Input, std::move(input));
    }
    out.worldRaycaster = engine.GetService<PhysicsRaycaster>();
    if (!out.worldRaycaster) {
        auto raycaster = std::make_shared<PhysicsRaycaster>();
        out.worldRaycaster = raycaster.get();
        engine.SetService<PhysicsRaycaster>(std::move(raycaster));
    }
    // Runs for reused systems too, so the two are joined even when only one of them was new.
    out.input->AddRaycaster(out.worldRaycaster);

    out.physics = PhysicsSystem::Get(engine);

    // Animation phase: the figure system goes here.

    out.render = engine.GetSystem<RenderSystem>();
    if (!out.render) {
        auto render = std::make_shared<RenderSystem>(renderer);
        out.render = render.get();
        engine.AddSystem(Phase::Render, std::move(render));
    } else {
        out.render->SetRenderer(renderer);
    }
    // Interface toolkit systems go here.
    return out;
}

}  // namespace engine
