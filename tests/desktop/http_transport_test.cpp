/*
 * Runs desktop::HttplibTransport against real loopback sockets: whole answers, failures with their
 * error texts, and destruction in the middle of a request. LocalServer answers at once through
 * httplib, while DripServer trickles raw bytes to test the deadline of the whole request rather
 * than of one read. Each server runs on its own thread, joined in its destructor. Fetch starts a
 * Get and then drives Poll until the completion arrives, standing in for a main loop. Servers are
 * declared before the transport, so the transport is destroyed first.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "backends/desktop/HttplibTransport.h"

using engine::HttpRequest;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// Answers every connection on 127.0.0.1 with a valid HTTP answer sent one byte every 50 ms,
// for at most 30 s per connection: each byte arrives well inside any read timeout.
class DripServer {
public:
    DripServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        // sin_port was left at zero, so the system picked a free port; getsockname reads it back
        // for Url.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // Serve looks at stop_ between bytes and between polls, about 50 ms apart, so the join is
    // short. The socket is closed only after the thread using it has ended.
    ~DripServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    void Serve() {
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        // A round is a wait of up to 50 ms or one whole connection, so with no client 600 rounds
        // take about 30 s. Polling first keeps the thread out of a blocking accept, where it could
        // not see stop_.
        for (int waits = 0; !stop_ && waits < 600; ++waits) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            for (int i = 0; !stop_ && i < 600; ++i) {
                char b = answer[std::min<size_t>(i, answer.size() - 1)];
                if (i >= static_cast<int>(answer.size()) - 1) b = ' ';  // never quite finishes
                // The client is expected to hang up early. MSG_NOSIGNAL turns that into a failed
                // send instead of a SIGPIPE that would end the test process.
                if (::send(c, &b, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LocalServer {
public:
    LocalServer() {
        server_.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Item":"x"})", "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 3 << 20 is 3145728 bytes, three times the bound of 1 << 20 that the test sets.
            res.set_content(std::string(3 << 20, 'x'), "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The port is bound before the thread starts, so Url is valid from here on. The
        // constructor then waits until the server runs, so neither a request nor the destructor's
        // stop can come before it.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Polls until the request completes (at most 20 s); the completion as seen.
std::optional<HttpResponse> Fetch(desktop::HttplibTransport& t, const HttpRequest& request) {
    std::optional<HttpResponse> seen;
    t.Get(request, [&](HttpResponse r) { seen = std::move(r); });
    EXPECT_FALSE(seen) << "a completion never runs inside the Get that started it";
    EXPECT_TRUE(t.Busy());
    // The 20 s limit lies well above the 5 s that is the longest deadline passed here. A transport
    // that never completes therefore gives an empty result, not a hanging test.
    for (auto end = Clock::now() + std::chrono::seconds(20); !seen && Clock::now() < end;) {
        t.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(t.Busy());
    return seen;
}

TEST(HttplibTransport, AWholeAnswerArrivesAtALaterPollWithItsStatus) {
    LocalServer server;
    desktop::HttplibTransport t;
    auto ok = Fetch(t, {server.Url("/config"), 5, 1024});
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok) << ok->error;
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, R"({"Item":"x"})");
    // Reuses the same transport, so this also shows that it takes a new request after one has
    // completed.
    auto missing = Fetch(t, {server.Url("/missing"), 5, 1024});
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->ok) << "a whole answer, whatever its status";
    EXPECT_EQ(missing->status, 404);
}

TEST(HttplibTransport, ARequestFailsAtItsDeadlineOrBoundWhateverTheServerDoes) {
    LocalServer server;
    DripServer drip;
    struct Case {
        const char* what;
        HttpRequest request;
        // A fragment to look for in the error text, not the whole message. In the first case about
        // ten bytes arrive in 0.5 s, which is less than the status line.
        const char* error;
    } cases[] = {
        {"a server sending one byte every 50 ms", {drip.Url(), 0.5, 1 << 20}, "within 0.5 s"},
        {"an answer longer than the bound", {server.Url("/huge"), 5, 1 << 20}, "longer than 1048576 bytes"},
        {"nothing listening", {"http://127.0.0.1:1/config", 5, 1024}, "request failed"},
        {"not an http URL", {"ftp://127.0.0.1/config", 5, 1024}, "not a usable URL"},
        {"no scheme", {"127.0.0.1/config", 5, 1024}, "not a usable URL"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new transport for each case, so one failure cannot affect the next.
        desktop::HttplibTransport t;
        auto start = Clock::now();
        auto r = Fetch(t, c.request);
        ASSERT_TRUE(r) << "never completed";
        EXPECT_FALSE(r->ok);
        // Even when part of an answer was received, as with the overlong one, a failure must hand
        // over no body.
        EXPECT_TRUE(r->body.empty());
        EXPECT_NE(r->error.find(c.error), std::string::npos) << "error: " << r->error;
        // Generous: the bound is the request's deadline, the margin is for a busy machine.
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), c.request.deadlineSeconds + 3);
    }
}

TEST(HttplibTransport, DroppingItNeverWaitsForASlowServer) {
    DripServer drip;
    auto start = Clock::now();
    // Declared outside the inner block because the completion refers to it and must not outlive
    // it.
    bool called = false;
    {
        desktop::HttplibTransport t;
        // The 30 s deadline is far beyond the 3 s allowed below, so passing cannot be due to the
        // request timing out by itself. The clock is read after the block closes, so the measured
        // time includes the transport's destructor.
        t.Get({drip.Url(), 30, 1 << 20}, [&](HttpResponse) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the worker is reading
        t.Poll();
    }
    EXPECT_FALSE(called) << "a dropped transport completes nothing";
    // The server would go on for 30 s; dropping waits a quarter of a second at most.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3);
}

}  // namespace
