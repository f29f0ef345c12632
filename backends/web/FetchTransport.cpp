/*
 * Get files a request under a fresh id and starts one browser fetch, or one per document for a
 * folder, each carrying a Part that says which request and key it serves. Answered hands the
 * result to PartDone, which stores it and counts down the request's pending fetches; at zero,
 * Finish builds the response and queues it. The caller's completion runs from Poll, so Poll has to
 * be called for answers to be delivered.
 */
#include "backends/web/FetchTransport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/config/RemoteConfig.h"
#include "engine/core/Log.h"

namespace web {

struct FetchTransport::Part {
    std::shared_ptr<FetchTransport*> owner;
    int request = 0;
    std::string key;  // the document's key in a folder request; empty for a single URL
};

namespace {
void Answered(emscripten_fetch_t* f) {
    auto* part = static_cast<FetchTransport::Part*>(f->userData);
    // Copied before the close below, which frees the fetch's data. Other statuses leave the body
    // empty, so an error page is not taken for content.
    std::string body = f->status == 200 && f->data ? std::string(f->data, static_cast<size_t>(f->numBytes)) : std::string();
    int status = f->status;
    emscripten_fetch_close(f);
    // The destructor sets the shared pointer to null, and the Part's own share keeps that cell
    // readable after the transport is gone.
    if (FetchTransport* owner = *part->owner) owner->PartDone(part, status, std::move(body));
    delete part;
}

void Start(const std::string& url, double deadlineSeconds, FetchTransport::Part* part) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // 2.5 seconds becomes 2500 ms. In a folder request each file has the whole deadline to itself.
    attr.timeoutMSecs = static_cast<unsigned long>(deadlineSeconds * 1000);
    attr.onsuccess = Answered;
    attr.onerror = Answered;
    attr.userData = part;
    emscripten_fetch(&attr, url.c_str());
}
}  // namespace

FetchTransport::FetchTransport() : self_(std::make_shared<FetchTransport*>(this)) {}
FetchTransport::~FetchTransport() { *self_ = nullptr; }

void FetchTransport::Get(const engine::HttpRequest& request, Completion onDone) {
    const int id = nextId_++;
    Request& r = requests_[id];
    r.onDone = std::move(onDone);
    r.request = request;
    r.folder = !request.url.empty() && request.url.back() == '/';
    if (!r.folder) {
        r.pending = 1;
        Start(request.url, request.deadlineSeconds, new Part{self_, id, {}});
        return;
    }
    const auto& files = engine::RemoteConfig::DocumentFiles();
    // The full count is set before the first fetch starts, so an early answer cannot finish the
    // request while others are still to be started.
    r.pending = static_cast<int>(files.size());
    for (auto& [file, key] : files) Start(request.url + file, request.deadlineSeconds, new Part{self_, id, key});
}

void FetchTransport::PartDone(Part* part, int status, std::string body) {
    auto it = requests_.find(part->request);
    if (it == requests_.end()) return;
    Request& r = it->second;
    if (!r.folder) {
        r.single.status = status;
        if (status == 0) {
            r.single.error = "no answer from " + r.request.url;
        } else if (body.size() > r.request.maxBytes) {
            r.single.error = "the answer is longer than " + std::to_string(r.request.maxBytes) + " bytes";
        } else {
            // Here ok means that an answer came: a 404 also sets it, with an empty body, and the
            // caller tells them apart by status.
            r.single.ok = true;
            r.single.body = std::move(body);
        }
    } else if (status == 200 && body.size() <= engine::RemoteConfig::kMaxDocumentBytes) {
        r.documents[part->key] = std::move(body);
    } else if (status == 404) {
        // The site carries every document; one that is not there is a deployment's fault.
        engine::Log::Warningf("configuration \"{}\": the host has no such document; its default is used",
                              part->key);
    } else {
        // Also reached by a document over the size limit, logged with status 200, and by a fetch
        // that got no answer, logged with 0.
        engine::Log::Errorf("configuration \"{}\": the page's fetch answered {}; its default is used", part->key, status);
    }
    // Failed documents count down too: of three files with one missing, the request still
    // finishes, holding two. Finish erases the request, so r must not be used after it.
    if (--r.pending == 0) Finish(part->request);
}

void FetchTransport::Finish(int id) {
    Request r = std::move(requests_[id]);
    requests_.erase(id);
    engine::HttpResponse out;
    if (!r.folder) {
        out = std::move(r.single);
    } else {
        nlohmann::json answer = nlohmann::json::object();
        for (auto& [key, text] : r.documents) answer[key] = std::move(text);
        // Text that is not valid UTF-8 would make dump throw by default; replace puts a substitute
        // character there instead.
        out.body = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out.status = 200;
        out.ok = out.body.size() <= r.request.maxBytes;
        if (!out.ok) {
            out.body.clear();
            out.error = "the documents are longer than " + std::to_string(r.request.maxBytes) + " bytes together";
        }
    }
    ready_.emplace_back(std::move(r.onDone), std::move(out));
}

void FetchTransport::Poll() {
    // The queue is moved aside first, so a completion can start another Get without disturbing
    // this loop.
    auto ready = std::move(ready_);
    ready_.clear();
    for (auto& [done, response] : ready)
        if (done) done(std::move(response));
}

}  // namespace web
