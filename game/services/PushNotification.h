#pragma once
#include <string>
#include <vector>

#include "engine/device/DateTime.h"
#include "engine/scene/Component.h"
#include "game/foundation/Language.h"

// Evening reminders: at every start, background and quit, the last schedule is replaced by three
// reminders at 19:30 on the next three days, each with a different title. The texts are the
// language file's NOTIFY_TITLE_n / NOTIFY_TEXT_n pairs (UseTexts); with fewer than three pairs
// fewer reminders are sent, never a text read past the end.
class PushNotification : public engine::ComponentOf<PushNotification> {
public:
    std::vector<std::string> title;
    std::vector<std::string> describe;

    // Fills title and describe with the pairs of one language file, n = 1, 2, ... up to the
    // first n whose title or text is missing. Fewer than three pairs are logged as an error.
    void UseTexts(Languages language);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SendNotification(const std::string& title, const std::string& text, engine::DateTime fireTime);
    void SetupNotification();
};
