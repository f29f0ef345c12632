/*
 * Implements the device services with the standard library and the local clock alone. The
 * identifier is the one piece of lasting state: it is read from the data folder or generated and
 * stored there, then cached in the object. The link check is a free function, apart from the
 * class, whose own OpenURL does not call it.
 */
#include "engine/device/BasicDevice.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {

bool IsOpenableUrl(const std::string& url) {
    // Reading bytes as unsigned keeps UTF-8 bytes above 0x7f from looking negative and failing the
    // control character test.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
}

std::string LoadOrCreateDeviceId(const std::string& dataDir) {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    auto fresh = [&] {
        std::string id;
        for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
        return id;
    };
    // Without a data folder nothing is written: the id lasts for this run.
    if (dataDir.empty()) return fresh();
    std::string path = (std::filesystem::path(dataDir) / "device-id").string();
    // An id is 32 characters; anything longer than a few is not one of ours.
    if (auto existing = AtomicFile::Read(path, 4096, nullptr); existing && existing->size() >= 16) {
        // Write below ends the id with a newline, which must not become part of it. A file that
        // starts with a line break leaves an empty id and falls through to a fresh one.
        std::string id = existing->substr(0, existing->find_first_of("\r\n"));
        if (!id.empty()) return id;
    }
    std::string id = fresh();
    AtomicFile::EnsureDirectory(dataDir);
    // A failed write is not fatal: the new id is still returned, but a later run will generate
    // another.
    if (!AtomicFile::Write(path, id + "\n")) Log::Warning("device id could not be stored");
    return id;
}

BasicDevice::BasicDevice(std::string dataDir) : dataDir_(std::move(dataDir)) {}

DateTime BasicDevice::LocalNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Taken from the same clock reading as the other fields, so the milliseconds belong to that
    // second.
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return DateTime::FromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec, ms);
}

void BasicDevice::Vibrate(int milliseconds) { Log::Debug("vibrate " + std::to_string(milliseconds) + " ms"); }

std::string BasicDevice::UniqueIdentifier() {
    // Caching keeps the answer stable within this object even when nothing could be stored.
    if (id_.empty()) id_ = LoadOrCreateDeviceId(dataDir_);
    return id_;
}

bool BasicDevice::OpenURL(const std::string& url) {
    Log::Debug("no link opener on this device: " + url.substr(0, url.find(':')));
    return false;
}

}  // namespace engine
