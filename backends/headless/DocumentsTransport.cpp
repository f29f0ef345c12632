#include "backends/headless/DocumentsTransport.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/config/RemoteConfig.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace headless {
namespace fs = std::filesystem;
namespace {
constexpr std::string_view kScheme = "file://";
}

std::string DocumentsTransport::UrlOf(const std::string& dir) {
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    return std::string(kScheme) + (ec ? dir : abs.string());
}

engine::HttpResponse DocumentsTransport::Serve(const std::string& dir, size_t maxBytes) {
    engine::HttpResponse r;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        r.error = "the documents folder " + dir + (fs::exists(dir, ec) ? " is not a folder" : " does not exist");
        return r;
    }
    nlohmann::json answer = nlohmann::json::object();
    size_t total = 0;
    for (auto& [file, key] : engine::RemoteConfig::DocumentFiles()) {
        std::string path = (fs::path(dir) / file).string(), why;
        auto text = engine::AtomicFile::Read(path, engine::RemoteConfig::kMaxDocumentBytes, &why);
        if (!text) {
            // An empty reason means the document is skipped without a log line.
            if (!why.empty()) engine::Log::Errorf("configuration \"{}\": {}; its default is used", key, why);
            continue;
        }
        total += text->size();
        answer[key] = std::move(*text);
    }
    // Bytes that are not UTF-8 reach the document readers as they would from a server: replaced.
    r.body = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Both sizes are bounded, the raw texts and the JSON made of them; escaping makes the second
    // larger, as a newline is one byte in total but two in the body.
    if (r.body.size() > maxBytes || total > maxBytes) {
        r.body.clear();
        r.error = "the documents are longer than " + std::to_string(maxBytes) + " bytes together";
        return r;
    }
    r.ok = true;
    r.status = 200;
    return r;
}

void DocumentsTransport::Get(const engine::HttpRequest& request, Completion onDone) {
    engine::HttpResponse r;
    if (request.url.compare(0, kScheme.size(), kScheme) != 0) r.error = "not a documents folder: \"" + request.url + "\"";
    else r = Serve(request.url.substr(kScheme.size()), request.maxBytes);
    ready_.emplace_back(std::move(onDone), std::move(r));
}

void DocumentsTransport::Poll() {
    // The queue is emptied before any completion runs, so one that calls Get adds to a fresh
    // queue, answered at the next Poll.
    auto run = std::move(ready_);
    ready_.clear();
    for (auto& [onDone, response] : run)
        if (onDone) onDone(std::move(response));
}

}  // namespace headless
