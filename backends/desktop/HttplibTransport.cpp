/*
 * Runs each GET on a detached thread and gives its answer back on the thread that polls. Get
 * stores a Flight and starts Work, which runs Exchange and leaves the response in the Flight under
 * its mutex; Poll then collects finished or overdue Flights and calls their completions. Both
 * sides hold the Flight by shared_ptr, so it lasts until the later of them lets go. flights_
 * itself has no lock, so Get, Poll and destruction belong on one thread.
 */
#include "backends/desktop/HttplibTransport.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <mutex>
#include <string>
#include <thread>

namespace desktop {
namespace {
using Clock = std::chrono::steady_clock;

// Workers still running after their transport was dropped; the destructor waits for them a
// little, so that a worker is not cut off in the middle of the TLS library at process exit.
std::atomic<int> g_workers{0};

struct Target {
    std::string schemeHostPort;
    std::string path;
};

bool ParseUrl(const std::string& url, Target& out, std::string& error) {
    auto schemeEnd = url.find("://");
    std::string scheme = schemeEnd == std::string::npos ? std::string() : url.substr(0, schemeEnd);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    const bool supported = scheme == "http" || scheme == "https";
#else
    const bool supported = scheme == "http";
#endif
    if (!supported || url.size() <= schemeEnd + 3) {
        error = "not a usable URL: \"" + url + "\"";
        return false;
    }
    auto pathStart = url.find('/', schemeEnd + 3);
    out.schemeHostPort = url.substr(0, pathStart);
    out.path = pathStart == std::string::npos ? std::string("/") : url.substr(pathStart);
    return true;
}

}  // namespace

struct HttplibTransport::Flight {
    engine::HttpRequest request;
    Completion onDone;  // main thread only
    Clock::time_point deadline;

    std::mutex mutex;   // guards everything below
    bool done = false;
    bool abandoned = false;
    engine::HttpResponse response;
    httplib::Client* client = nullptr;  // the worker's, while its request runs

    // Shuts the worker's socket down so that its read or write returns at once.
    void Abandon() {
        // stop runs under the lock, so the worker cannot pass the block in Exchange that clears
        // client, and go on to destroy it, during the call.
        std::lock_guard<std::mutex> lock(mutex);
        abandoned = true;
        if (client) client->stop();
    }
};

namespace {

engine::HttpResponse Exchange(HttplibTransport::Flight& f) {
    engine::HttpResponse r;
    Target target;
    if (!ParseUrl(f.request.url, target, r.error)) return r;
    httplib::Client cli(target.schemeHostPort);
    if (!cli.is_valid()) {
        r.error = "not a usable URL: \"" + f.request.url + "\"";
        return r;
    }
    // The socket's own limits never outlast the whole deadline; Poll enforces the rest.
    auto left = std::chrono::duration<double>(f.deadline - Clock::now()).count();
    // A worker that gets going at or after the deadline would otherwise pass zero or negative
    // limits.
    if (left < 0.001) left = 0.001;
    auto sec = static_cast<time_t>(left);
    // The fraction becomes microseconds: 2.25 s left gives sec 2 and usec 250000.
    auto usec = static_cast<time_t>((left - static_cast<double>(sec)) * 1e6);
    cli.set_connection_timeout(sec, usec);
    cli.set_read_timeout(sec, usec);
    cli.set_write_timeout(sec, usec);
    // A redirect is therefore handed back as its own 3xx status.
    cli.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    cli.enable_server_certificate_verification(true);
#endif
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        // Abandon may have run before client was set and found nothing to stop; this check keeps
        // such a request from being sent.
        if (f.abandoned) return r;
        f.client = &cli;
    }
    std::string body;
    bool tooLong = false, late = false;
    // Returning false makes httplib cancel the transfer, and the flag set on the way records why.
    // With maxBytes 100, a body of exactly 100 bytes passes, while 90 held plus 20 arriving is cut
    // off.
    auto res = cli.Get(target.path, [&](const char* data, size_t length) {
        if (body.size() + length > f.request.maxBytes) return !(tooLong = true);
        if (Clock::now() >= f.deadline) return !(late = true);
        body.append(data, length);
        return true;
    });
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        f.client = nullptr;
    }
    // The flags come first because a cancelled transfer also leaves res empty and would get the
    // general message. ok means that an HTTP answer arrived, whatever its status: a 404 has ok
    // true.
    if (tooLong) r.error = fmt::format("the answer is longer than {} bytes", f.request.maxBytes);
    else if (late) r.error = fmt::format("no whole answer within {} s", f.request.deadlineSeconds);
    else if (!res) r.error = "request failed: " + httplib::to_string(res.error());
    else {
        r.ok = true;
        r.status = res->status;
        r.body = std::move(body);
    }
    return r;
}

void Work(std::shared_ptr<HttplibTransport::Flight> f) {
    engine::HttpResponse r;
    try {
        r = Exchange(*f);
    } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the whole program, so it is turned
        // into a failed response.
        r = {};
        r.error = std::string("request failed: ") + e.what();
    }
    {
        std::lock_guard<std::mutex> lock(f->mutex);
        f->response = std::move(r);
        f->done = true;
    }
    --g_workers;
}

}  // namespace

HttplibTransport::~HttplibTransport() {
    // Every socket is stopped before the wait begins, so the workers wind down side by side.
    // Completions still pending are dropped uncalled.
    for (auto& f : flights_) f->Abandon();
    auto until = Clock::now() + std::chrono::milliseconds(250);
    while (g_workers.load() > 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void HttplibTransport::Get(const engine::HttpRequest& request, Completion onDone) {
    auto f = std::make_shared<Flight>();
    f->request = request;
    f->onDone = std::move(onDone);
    double seconds = request.deadlineSeconds > 0 ? request.deadlineSeconds : 0;
    f->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    flights_.push_back(f);
    try {
        // Counted before the thread exists, so the worker's own decrement cannot come first. If
        // the thread cannot start, the handler takes the count back and the error waits for Poll
        // like any other answer.
        ++g_workers;
        std::thread(Work, f).detach();
    } catch (const std::exception& e) {
        --g_workers;
        std::lock_guard<std::mutex> lock(f->mutex);
        f->response.error = std::string("cannot start the request: ") + e.what();
        f->done = true;
    }
}

void HttplibTransport::Poll() {
    auto now = Clock::now();
    // Completions run after the loop, since one that calls Get would grow flights_ and invalidate
    // the iterator.
    std::vector<std::pair<Completion, engine::HttpResponse>> finished;
    for (auto it = flights_.begin(); it != flights_.end();) {
        Flight& f = **it;
        bool over = false;
        {
            std::lock_guard<std::mutex> lock(f.mutex);
            // Looked at before the deadline, so an answer already stored is delivered even when
            // this Poll comes late.
            if (f.done) {
                finished.emplace_back(std::move(f.onDone), std::move(f.response));
                over = true;
            }
        }
        if (!over && now >= f.deadline) {
            // Abandon locks the mutex itself, so it is called after the block above has released
            // it.
            f.Abandon();
            engine::HttpResponse r;
            r.error = fmt::format("no whole answer within {} s", f.request.deadlineSeconds);
            finished.emplace_back(std::move(f.onDone), std::move(r));
            over = true;
        }
        it = over ? flights_.erase(it) : it + 1;
    }
    // A completion may start the next request: it joins flights_ and is answered later.
    for (auto& [onDone, response] : finished)
        if (onDone) onDone(std::move(response));
}

}  // namespace desktop
