#pragma once
#include <string>

#include "engine/scene/GameObject.h"
#include "game/screens/Panel.h"
#include "game/screens/UISlider.h"

// The settings pop-up: music, sound and vibration switches that write the profile, a link to the
// game's store page and a pre-filled feedback mail.
class SettingPanel : public engine::ComponentOf<SettingPanel, Panel> {
public:
    static constexpr const char* SUBJECT = "Quillmarch%20Feedback_id_";
    static constexpr const char* BODY = "Here%20are%20some%20thoughts";
    // The contact address of this installation's settings.
    static std::string EMAIL_ADDRESS();

    engine::Handle<UISlider> music;
    engine::Handle<UISlider> sound;
    engine::Handle<UISlider> vibrations;

    void OnOpen() override;
    void OnMusicChange(bool on);
    void OnSoundChange(bool on);
    void OnVibrationsChange(bool on);
    void OnRate();
    void OnContact();

    // The links as they are handed to the device: the store app's link, the store's web page
    // (opened where no store app takes the first) and the mail.
    static std::string RateUrl();
    static std::string StorePageUrl();
    static std::string ContactUrl(const std::string& deviceId);

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (a canvas or a full-screen group),
    // hidden, with its switches and buttons wired.
    static SettingPanel* Build(engine::GameObject* parent);
};
