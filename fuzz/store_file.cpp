// The key-value store's file on disk (where the profile lives): any bytes at load, then a write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    // Built once per process and reused by every input; the process id in the name keeps fuzzers
    // running side by side out of each other's files.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qm-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    // Emptying the directory also removes files set aside by an earlier input, so each run starts
    // from the same state.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const fs::path file = dir / "store.json";
    {
        // The enclosing block closes the stream, which flushes the bytes to disk before the store
        // opens the file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::KeyValueStore store(file.string());
        if (!store.setAsidePath().empty()) {
            // An unreadable file is moved aside byte for byte, never lost.
            std::ifstream in(store.setAsidePath(), std::ios::binary);
            std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            fuzzsupport::Require(kept == std::string(reinterpret_cast<const char*>(data), size),
                                 "an unreadable store file is kept as it was");
        }
        // Read before anything is written, so it holds what the load made of the input and can be
        // compared with the reread value below.
        std::string before = store.GetString("PlayerData");
        store.SetString("fuzz", "value");
        fuzzsupport::Require(store.Flush(), "the store writes its file");
        // A second store on the same path has to take its values from the file, so these checks
        // cover the written form and not the first store's memory.
        engine::KeyValueStore reread(file.string());
        fuzzsupport::Require(reread.setAsidePath().empty(), "a written store file reads back");
        fuzzsupport::Require(reread.GetString("fuzz") == "value", "a written value reads back");
        fuzzsupport::Require(reread.GetString("PlayerData") == before, "other values survive a write");
    }
    return 0;
}
