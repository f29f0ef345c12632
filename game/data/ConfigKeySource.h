#pragma once
#include <functional>
#include <map>
#include <string>

// Where the catalogues' documents come from: the configuration's keys, announced once by the
// service that fetches them. That service sits above this folder, so it installs a lookup here
// and the catalogues ask through it; with none installed they keep their default documents.
class ConfigKeySource {
public:
    // Key to document, complete once KeysAnnounced().
    virtual const std::map<std::string, std::string>& AnnouncedKeys() const = 0;
    virtual bool KeysAnnounced() const = 0;
    // Called each time the keys are announced (once per run).
    virtual void ListenForKeys(std::function<void()> listener) = 0;

    // The lookup may create the source: asking is then what brings the service up.
    using Lookup = ConfigKeySource* (*)();
    static void Install(Lookup lookup) { lookup_ = lookup; }
    static Lookup Installed() { return lookup_; }
    // Null when no source is installed or none can be found.
    static ConfigKeySource* Find() { return lookup_ ? lookup_() : nullptr; }

protected:
    ~ConfigKeySource() = default;

private:
    inline static Lookup lookup_ = nullptr;
};
