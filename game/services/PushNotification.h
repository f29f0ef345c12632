#pragma once
#include <string>
#include <vector>

#include "engine/device/DateTime.h"
#include "engine/scene/Component.h"

// Evening reminders: at every start, background and quit, the last schedule is replaced by three
// reminders at 19:30 on the next three days, each with a different title.
class PushNotification : public engine::ComponentOf<PushNotification> {
public:
    std::vector<std::string> title;
    std::vector<std::string> describe;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SendNotification(const std::string& title, const std::string& text, engine::DateTime fireTime);
    void SetupNotification();
};
