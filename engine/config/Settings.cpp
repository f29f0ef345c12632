/*
 * Reads the user's settings from a JSON file in the configuration folder and keeps one current
 * copy for the process. LoadFrom starts from the defaults and overwrites field by field, so a
 * missing file, a broken document or one wrong value never stops the program. Current loads on
 * first use, unless SetCurrent has already filled the shared slot.
 */
#include "engine/config/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {
namespace {

// A null pointer means nothing has been loaded or set yet.
std::unique_ptr<Settings>& CurrentSlot() {
    static std::unique_ptr<Settings> s;
    return s;
}

// A missing or null key keeps the value out already holds, silently; a wrong type keeps it too,
// but is logged.
void ReadString(const nlohmann::json& doc, const char* key, std::string& out, const std::string& path) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (it->is_string()) out = it->get<std::string>();
    else Log::Errorf("settings {}: \"{}\" is not a string; using \"{}\"", path, key, out);
}

}  // namespace

std::string Settings::ConfigDir() {
    namespace fs = std::filesystem;
    // XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && fs::path(x).is_absolute())
        return (fs::path(x) / "quillmarch").string();
    // With neither variable usable the result is empty; DefaultPath passes that on, and LoadFrom
    // answers an empty path with the defaults.
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".config" / "quillmarch").string();
    return {};
}

std::string Settings::DefaultPath() {
    std::string dir = ConfigDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "settings.json").string();
}

Settings Settings::LoadFrom(const std::string& path) {
    Settings s;
    if (path.empty()) return s;
    std::string why;
    auto text = AtomicFile::Read(path, kMaxFileBytes, &why);
    if (!text) {
        if (!why.empty()) Log::Errorf("settings {}; using the defaults", why);
        return s;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Errorf("settings {} cannot be read (not a JSON object); using the defaults", path);
        return s;
    }
    ReadString(doc, "remoteConfigUrl", s.remoteConfigUrl, path);
    if (auto it = doc.find("remoteConfigTimeoutSeconds"); it != doc.end()) {
        // The range excludes 0 and includes 120; a rejected value leaves the default in place.
        if (it->is_number() && it->get<double>() > 0 && it->get<double>() <= 120)
            s.remoteConfigTimeoutSeconds = it->get<double>();
        else
            Log::Errorf("settings {}: \"remoteConfigTimeoutSeconds\" must be a number of seconds in (0, 120]; using {}",
                        path, s.remoteConfigTimeoutSeconds);
    }
    ReadString(doc, "contactAddress", s.contactAddress, path);
    ReadString(doc, "storePackageId", s.storePackageId, path);
    ReadString(doc, "appId", s.appId, path);
    ReadString(doc, "appOpenId", s.appOpenId, path);
    ReadString(doc, "bannerId", s.bannerId, path);
    ReadString(doc, "interstitialHighId", s.interstitialHighId, path);
    ReadString(doc, "interstitialMediumId", s.interstitialMediumId, path);
    ReadString(doc, "interstitialLowId", s.interstitialLowId, path);
    ReadString(doc, "rewardedHighId", s.rewardedHighId, path);
    ReadString(doc, "rewardedMediumId", s.rewardedMediumId, path);
    ReadString(doc, "rewardedLowId", s.rewardedLowId, path);
    ReadString(doc, "nativeId", s.nativeId, path);
    if (auto it = doc.find("isTestAds"); it != doc.end()) {
        if (it->is_boolean()) s.isTestAds = it->get<bool>();
        else Log::Errorf("settings {}: \"isTestAds\" is not true or false; using true", path);
    }
    return s;
}

// The file is read at most once through here, so later edits to it are not seen. The reference
// lasts only until the next SetCurrent, which frees the object behind it.
const Settings& Settings::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<Settings>(Load());
    return *slot;
}

// The copy is made before the old object is released, so passing Current() itself works.
void Settings::SetCurrent(const Settings& s) { CurrentSlot() = std::make_unique<Settings>(s); }

}  // namespace engine
