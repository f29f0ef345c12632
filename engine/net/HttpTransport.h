#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/System.h"

namespace engine {

class Engine;

struct HttpRequest {
    std::string url;                  // what the transport can reach: http(s) on the desktop
    double deadlineSeconds = 5;       // the whole exchange, connect to last byte; then it fails
    size_t maxBytes = 1 << 20;        // a longer body (after decompression) fails the request
};

struct HttpResponse {
    bool ok = false;                  // a whole body arrived within the deadline and the bound
    int status = 0;                   // the server's status; 0 when none arrived
    std::string body;                 // the body when ok (any status); empty otherwise
    std::string error;                // why it failed, for a log line; empty when ok
};

// How the engine reaches a server: one GET at a time per call, answered once. A backend
// implements it (a worker thread on the desktop, the browser's fetch on the web); the contract
// needs no threads of its owner. Every call is made on the main thread, and onDone runs there
// too, from Poll, never inside the Get that started the request, so a completion always
// arrives in a later frame. A request past its deadline or its size bound completes with
// ok = false. Dropping the transport abandons what is in flight without waiting for a server.
class HttpTransport : public System {
public:
    using Completion = std::function<void(HttpResponse)>;

    // Registers transport as the engine's service and as a system of its input phase, so its
    // completions are delivered every frame.
    static void Install(Engine& engine, std::shared_ptr<HttpTransport> transport);

    virtual void Get(const HttpRequest& request, Completion onDone) = 0;
    // Delivers every request that finished since the last call. Safe to call at any time.
    virtual void Poll() = 0;
    // A request is in flight: work that runs on real time, not on the game's clocks.
    virtual bool Busy() const = 0;

    void Tick(float, float) override { Poll(); }
};

}  // namespace engine
