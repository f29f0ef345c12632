#pragma once
#include <cstddef>
#include <string>

namespace engine {

// The player's machine-level settings, read from settings.json in the configuration folder
// ($XDG_CONFIG_HOME/quillmarch, else ~/.config/quillmarch). Every value has a default: a
// missing file is normal, and a broken file or a member of the wrong type is logged and
// replaced by the default.
struct Settings {
    // Remote configuration: an http URL answering a JSON object of key -> string. Empty: every
    // fetch fails and the game runs on its defaults (or the values activated earlier).
    std::string remoteConfigUrl;
    double remoteConfigTimeoutSeconds = 5;

    std::string contactAddress = "support@quillmarch.example";
    std::string storePackageId = "com.quillmarch.game";

    // Advertising: the application id, one unit id per format and tier, and the test mode in
    // which the network's published test units are used instead.
    std::string appId;
    std::string appOpenId;
    std::string bannerId;
    std::string interstitialHighId;
    std::string interstitialMediumId;
    std::string interstitialLowId;
    std::string rewardedHighId;
    std::string rewardedMediumId;
    std::string rewardedLowId;
    std::string nativeId;
    bool isTestAds = true;

    // A settings file that is not a regular file of at most this many bytes is refused (logged).
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    static std::string ConfigDir();
    static std::string DefaultPath();
    static Settings LoadFrom(const std::string& path);
    static Settings Load() { return LoadFrom(DefaultPath()); }

    // The settings of this run: loaded from DefaultPath on first use unless set before.
    static const Settings& Current();
    static void SetCurrent(const Settings& s);
};

}  // namespace engine
