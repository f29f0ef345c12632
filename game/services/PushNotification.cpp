/*
 * Keeps a rolling schedule of reminders: Start, a pause and a quit all end in SetupNotification,
 * which cancels what is pending and books again from tomorrow. The texts reach it through the
 * parallel vectors title and describe. UseTexts refills these but does not reschedule, so new
 * texts take effect at the next of those moments.
 */
#include "game/services/PushNotification.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/notifications/NotificationService.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Tools.h"

namespace {
engine::NotificationService* Service() { return engine::Engine::Current().GetService<engine::NotificationService>(); }
}  // namespace

void PushNotification::UseTexts(Languages language) {
    const auto texts = Language::TextsOf(language);
    title.clear();
    describe.clear();
    // The numbering must have no gaps: with pairs 1, 2 and 4 the loop stops at 3 and pair 4 is not
    // read.
    for (int n = 1;; ++n) {
        auto t = texts.find("NOTIFY_TITLE_" + std::to_string(n));
        auto d = texts.find("NOTIFY_TEXT_" + std::to_string(n));
        if (t == texts.end() || d == texts.end()) break;
        title.push_back(t->second);
        describe.push_back(d->second);
    }
    if (title.size() < 3)
        engine::Log::Errorf("language file {} has {} reminder texts; three are needed for three reminders",
                            Language::Name(language), title.size());
}

void PushNotification::Awake() { engine::GameObject::DontDestroyOnLoad(gameObject()); }

void PushNotification::Start() {
    // Registered before the first booking, under the same id that SendNotification puts in each
    // notification.
    if (auto* s = Service()) s->RegisterChannel({"channel_id", "Default Channel", "Generic notifications", 4});
    SetupNotification();
}

void PushNotification::OnApplicationPause(bool paused) {
    if (paused) SetupNotification();
}

void PushNotification::OnApplicationQuit() { SetupNotification(); }

void PushNotification::SendNotification(const std::string& t, const std::string& text, engine::DateTime fireTime) {
    if (auto* s = Service()) s->SendNotification({t, text, "icon_small", "icon_large", "channel_id", fireTime});
}

void PushNotification::SetupNotification() {
    auto* s = Service();
    if (!s) return;
    s->CancelAllNotifications();
    // Counts from the date, not the hour: at 08:00 or 23:00 on the 10th, the first reminder falls
    // on the 11th at 19:30.
    engine::DateTime fire = engine::Engine::Current().device().LocalNow().Date().AddDays(1).AddHours(19.5);
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(title.size()); ++i) order.push_back(i);
    // Shuffling indices instead of the texts keeps each title with its own description.
    Corvane::Tools::Tools::Shuffle(order);
    // Fewer than three titles, or texts missing: send what exists rather than read past the end.
    for (size_t k = 0; k < order.size() && k < 3; ++k) {
        size_t i = static_cast<size_t>(order[k]);
        SendNotification(title[i], i < describe.size() ? describe[i] : std::string(), fire);
        fire = fire.AddDays(1);
    }
}
