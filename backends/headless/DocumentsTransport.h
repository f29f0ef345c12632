#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace headless {

// Serves a folder of configuration documents as a configuration server would answer: a request
// for UrlOf(dir) gets one JSON object holding, under the key named after each file of
// RemoteConfig::DocumentFiles, that file's text. A file that is missing is left out; one that is
// not a regular file of at most RemoteConfig::kMaxDocumentBytes is logged and left out too, so
// its key keeps its default. A URL that is not a folder's fails. No thread: the answer is made
// at Get and delivered at the next Poll.
class DocumentsTransport : public engine::HttpTransport {
public:
    static std::string UrlOf(const std::string& dir);

    void Get(const engine::HttpRequest& request, Completion onDone) override;
    void Poll() override;
    bool Busy() const override { return !ready_.empty(); }

    // The answer for a folder, as Get builds it.
    static engine::HttpResponse Serve(const std::string& dir, size_t maxBytes);

private:
    std::vector<std::pair<Completion, engine::HttpResponse>> ready_;
};

}  // namespace headless
