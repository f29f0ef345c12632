#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "game/data/ConfigKeySource.h"
#include "game/foundation/Singleton.h"
#include "game/profile/ActionList.h"

using OnGeneratedKeysDelegate = ActionList;

// Runs the remote configuration at start-up and sends the analytics events.
//
// Start-up: the default documents of Utils become the service's defaults, a fetch is asked for
// (always from the server), fetched values are activated when the fetch succeeded, and then
// every key the service knows is copied into remoteConfigs, OnGeneratedKeys is raised and
// keysGenerated set. The fetch's outcome arrives in a later frame, never inside Start, so a
// Utils started in the same frame is already listening. Whatever happens, the bootstrap ends.
// It is the catalogues' ConfigKeySource, installed as the program starts (ServicesController.cpp).
class ServicesController
    : public engine::ComponentOf<ServicesController, Corvane::Tools::Singleton<ServicesController>>,
      public ConfigKeySource {
public:
    ServicesController();

    std::map<std::string, std::string> remoteConfigs;
    OnGeneratedKeysDelegate OnGeneratedKeys;
    bool keysGenerated = false;

    void SetDefault();
    void TrackEvent(const std::string& eventName);
    void TrackEvent(const std::string& eventName, const std::string& parameterName, int32_t parameterValue);

    void Start() override;

    const std::map<std::string, std::string>& AnnouncedKeys() const override { return remoteConfigs; }
    bool KeysAnnounced() const override { return keysGenerated; }
    void ListenForKeys(std::function<void()> listener) override { OnGeneratedKeys += std::move(listener); }

private:
    void FetchDataAsync();
    void FetchComplete();
    void GenerateKeys();
    bool started_ = false;
};
