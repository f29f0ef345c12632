/*
 * Registers one shared transport twice, copying it for the service before moving it into the
 * systems.
 */
#include "engine/net/HttpTransport.h"

#include "engine/Engine.h"

namespace engine {

void HttpTransport::Install(Engine& engine, std::shared_ptr<HttpTransport> transport) {
    engine.SetService<HttpTransport>(transport);
    engine.AddSystem(Phase::Input, std::move(transport));
}

}  // namespace engine
