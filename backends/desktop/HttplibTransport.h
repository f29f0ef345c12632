#pragma once
#include <memory>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace desktop {

// The desktop's HTTP(S) transport: cpp-httplib, one worker thread per request, never joined.
// The main thread owns the deadline: at Poll past it the request completes as failed and its
// socket is shut down, so the worker ends soon after; a server that answers one byte at a time
// cannot stretch a request past its deadline. Dropping the transport shuts every socket down and
// waits at most a quarter of a second for the workers to notice, whatever the servers do.
// A body longer than the request's bound is cut off and the request fails.
class HttplibTransport : public engine::HttpTransport {
public:
    HttplibTransport() = default;
    ~HttplibTransport() override;
    HttplibTransport(const HttplibTransport&) = delete;
    HttplibTransport& operator=(const HttplibTransport&) = delete;

    void Get(const engine::HttpRequest& request, Completion onDone) override;
    void Poll() override;
    bool Busy() const override { return !flights_.empty(); }

    struct Flight;  // what one request's worker shares with the main thread

private:
    std::vector<std::shared_ptr<Flight>> flights_;
};

}  // namespace desktop
