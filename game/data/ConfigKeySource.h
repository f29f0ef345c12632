#pragma once
#include <functional>
#include <map>
#include <string>

#include "game/foundation/Port.h"

// Where the catalogues' documents come from: the configuration's keys, announced once by the
// service that fetches them. That service sits above this folder, so it installs the lookup
// (Port) and the catalogues ask through it; with none installed nothing announces keys and the
// catalogues stay unfilled.
class ConfigKeySource : public Corvane::Tools::Port<ConfigKeySource> {
public:
    // Key to document, complete once KeysAnnounced().
    virtual const std::map<std::string, std::string>& AnnouncedKeys() const = 0;
    virtual bool KeysAnnounced() const = 0;
    // Called each time the keys are announced (once per run).
    virtual void ListenForKeys(std::function<void()> listener) = 0;

protected:
    ~ConfigKeySource() = default;
};
