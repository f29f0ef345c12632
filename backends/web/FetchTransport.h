#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace web {

// The browser's way to a server: each Get is the page's fetch (emscripten_fetch), answered on
// the main thread by the browser's event loop between frames and handed on at the next Poll,
// so a completion never arrives inside the Get that started it. A URL ending in "/" names a
// folder of configuration documents beside the page (the site's config/): every file of
// RemoteConfig::DocumentFiles is fetched and the answer is one JSON object of key -> file text,
// as a configuration server gives; a file that is missing or unreadable is left out, so its key
// keeps its default (the log says which). Relative URLs are relative to the page. Dropping the
// transport abandons what is in flight: late answers find nothing to call.
class FetchTransport : public engine::HttpTransport {
public:
    FetchTransport();
    ~FetchTransport() override;

    void Get(const engine::HttpRequest& request, Completion onDone) override;
    void Poll() override;
    bool Busy() const override { return !requests_.empty() || !ready_.empty(); }

    // One fetch finished: its status (0 when none arrived) and body. Called by the page's fetch.
    struct Part;
    void PartDone(Part* part, int status, std::string body);

private:
    struct Request {
        Completion onDone;
        engine::HttpRequest request;
        bool folder = false;
        int pending = 0;
        std::map<std::string, std::string> documents;  // key -> text (folder requests)
        engine::HttpResponse single;
    };
    void Finish(int id);

    // Shared with the fetch callbacks, which may outlive this object.
    std::shared_ptr<FetchTransport*> self_;
    int nextId_ = 0;
    std::map<int, Request> requests_;
    std::vector<std::pair<Completion, engine::HttpResponse>> ready_;
};

}  // namespace web
