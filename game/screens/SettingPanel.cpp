/*
 * Shows the profile's three switches, writes changes back, and opens the store and mail links.
 * Build lays out the hidden panel and ties each switch's onSlide to the matching change method.
 * OnOpen goes the other way and sets the switches from the profile, so the panel keeps no settings
 * of its own. The link functions only assemble text from the current settings and the device
 * identifier; OnRate and OnContact hand the result to the device.
 */
#include "game/screens/SettingPanel.h"

#include <cstring>
#include <functional>

#include "engine/Engine.h"
#include "engine/config/Settings.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/screens/PanelStyle.h"

namespace {

// The device identifier comes from a file on disk, the addresses from settings.json; each goes
// into its link percent-encoded so that whatever it holds stays inside its own part of the link.
std::string PercentEncode(const std::string& s, const char* alsoPlain = "") {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading the bytes as unsigned keeps those above 127 positive, so both hex digits below stay
    // within 0 to 15.
    for (unsigned char c : s) {
        // Letters, digits and "-_.~" need no encoding in a link. The test for zero is needed
        // because strchr also finds the terminator of alsoPlain, which would let a zero byte
        // through as plain.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || (c != 0 && std::strchr(alsoPlain, c));
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high half of the byte comes first: a space is 0x20 and gives "%20", an "&" is
            // 0x26 and gives "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string SettingPanel::EMAIL_ADDRESS() { return engine::Settings::Current().contactAddress; }

std::string SettingPanel::RateUrl() {
    return "market://details?id=" + PercentEncode(engine::Settings::Current().storePackageId);
}

std::string SettingPanel::StorePageUrl() {
    return "https://play.google.com/store/apps/details?id=" + PercentEncode(engine::Settings::Current().storePackageId);
}

std::string SettingPanel::ContactUrl(const std::string& deviceId) {
    // "@" and "+" stay readable in the address. SUBJECT and BODY are already encoded and must not
    // be encoded again, or their "%20" would turn into "%2520". An "&" in the identifier becomes
    // "%26", so it cannot start a new mail field.
    return "mailto:" + PercentEncode(EMAIL_ADDRESS(), "@+") + "?subject=" + SUBJECT + PercentEncode(deviceId) + "&body=" + BODY;
}

void SettingPanel::OnOpen() {
    Panel::OnOpen();
    const PlayerData& d = DataController::Instance()->data;
    auto show = [](const engine::Handle<UISlider>& s, bool flag) {
        // A switch that no longer exists is passed over, and the other two are still set.
        if (UISlider* sl = s.Get()) flag ? sl->SetOn() : sl->SetOff();
    };
    show(music, d.music);
    show(sound, d.sound);
    show(vibrations, d.vibrations);
}

void SettingPanel::OnMusicChange(bool on) {
    // The profile keeps the choice for the next OnOpen, and the sound controller is told so that
    // it takes effect now.
    DataController::Instance()->data.music = on;
    SoundController::Instance()->OnMusicChange(on);
}

void SettingPanel::OnSoundChange(bool on) {
    DataController::Instance()->data.sound = on;
    SoundController::Instance()->OnSoundChange(on);
}

// Only the profile is written; no controller is told here.
void SettingPanel::OnVibrationsChange(bool on) { DataController::Instance()->data.vibrations = on; }

// A desktop or a browser has no store app for "market:" links: the store's web page serves there.
void SettingPanel::OnRate() {
    auto& device = engine::Engine::Current().device();
    // The web page is tried only when the device reports that it could not open the first link.
    // The result of the second attempt is not used.
    if (!device.OpenURL(RateUrl())) device.OpenURL(StorePageUrl());
}

void SettingPanel::OnContact() {
    auto& device = engine::Engine::Current().device();
    device.OpenURL(ContactUrl(device.UniqueIdentifier()));
}

// After a copy these handles still name the template's switches; remapping points them at the
// switches inside the copy.
void SettingPanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(music);
    map.Remap(sound);
    map.Remap(vibrations);
}

namespace {

UISlider* BuildSwitch(engine::ui::Builder& b, engine::GameObject* parent, const std::string& name,
                      const std::string& caption, const char* icon, float y) {
    // The row spans the full width of its parent and hangs from the top edge, so a more negative y
    // puts it lower.
    engine::ui::Node row = b.Group(name, parent).Anchor({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size(0, 150).Pos(0, y);
    b.Image("Icon", row, icon).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(100, 100).Pos(70, 0).Raycast(false);
    b.Label("Caption", row, caption, 56).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(400, 100).Pos(200, 0)
        .Align(engine::TextAlign::Left);
    engine::ui::Node sw = b.Button("Switch", row, "").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Size(220, 100).Pos(-70, 0)
                              .Radius(50);
    engine::ui::Node knob = b.Image("Knob", sw).Size(84, 84).Color({1, 1, 1, 1}).Radius(42).Outline(4);
    knob.Raycast(false);
    auto* animator = sw.Add<engine::Animator>();
    UISlider::AddStates(*animator);
    auto* slider = sw.Add<UISlider>();
    slider->anim = animator;
    slider->knob = knob.go();
    slider->track = sw.image();
    // A knob moved 58 units from the middle reaches 58 + 42 = 100, which leaves 10 units before
    // the end of the 220-wide track.
    slider->knobTravel = 58;
    slider->UseFigure(engine::FigureLibrary::Get("switch"), 220);
    // The click handler holds a handle, so a press after the slider is destroyed does nothing.
    engine::Handle<UISlider> h(slider);
    sw.OnClick([h] {
        if (auto* s = h.Get()) s->Switch();
    });
    return slider;
}

engine::ui::Node BuildLinkButton(engine::ui::Builder& b, engine::GameObject* parent, const std::string& name,
                                 const std::string& text, const char* sprite, const char* icon, float y,
                                 std::function<void()> onClick) {
    engine::ui::Node btn = b.Button(name, parent, text, std::move(onClick)).Anchor({0.5f, 0}).Pivot({0.5f, 0})
                               .Size(640, 150).Pos(0, y).Sprite(sprite).Font(56);
    // The text starts 150 units in to clear the icon, which begins at 40 and is 90 wide, so it
    // ends at 130.
    btn.label()->gameObject()->GetComponent<engine::RectTransform>()->Stretch(150, 8, 20, 8);
    b.Image("Icon", btn, icon).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(90, 90).Pos(40, 4).Raycast(false);
    return btn;
}

}  // namespace

SettingPanel* SettingPanel::Build(engine::GameObject* parent) {
    using engine::Color;
    engine::ui::Builder b;
    engine::ui::Node root = PanelRoot(b, "SettingPanel", parent);
    auto* panel = root.Add<SettingPanel>();
    // The handlers below capture this handle, not the raw pointer, and each checks that the panel
    // still exists.
    engine::Handle<SettingPanel> self(panel);

    engine::ui::Node box = b.Image("Box", root).Anchor({0.5f, 0.5f}).Size(900, 1120).Color(Color::Hex(0x3d5a80))
                               .Radius(48).Outline(8);
    engine::ui::Node header = b.Image("Header", box, "panel_header").Anchor({0.5f, 1}).Pivot({0.5f, 0.5f})
                                  .Size(720, 180).Pos(0, -10);
    header.Raycast(false);
    b.Label("Title", header, "SETTINGS", 80).Stretch(60, 30, 60, 40).BestFit();
    b.Button("Close", box, "", [self] {
         if (auto* p = self.Get()) p->OnClose();
     })
        .Anchor({1, 1}).Pivot({0.5f, 0.5f}).Size(130, 130).Pos(-30, -30).Sprite("icon_close");

    // The rows are 160 units apart and 150 tall, which leaves a gap of 10 between them.
    UISlider* m = BuildSwitch(b, box, "Music", "Music", "icon_music", -190);
    UISlider* s = BuildSwitch(b, box, "Sound", "Sound", "icon_sound", -350);
    UISlider* v = BuildSwitch(b, box, "Vibrations", "Vibration", "icon_vibration", -510);
    m->onSlide.AddListener([self](bool on) { if (auto* p = self.Get()) p->OnMusicChange(on); });
    s->onSlide.AddListener([self](bool on) { if (auto* p = self.Get()) p->OnSoundChange(on); });
    v->onSlide.AddListener([self](bool on) { if (auto* p = self.Get()) p->OnVibrationsChange(on); });
    // OnOpen reaches the switches through these fields, so they must be filled before the panel is
    // first opened.
    panel->music = m;
    panel->sound = s;
    panel->vibrations = v;

    // Both link buttons stand on the bottom edge: FEEDBACK covers 50 to 200 and RATE US 230 to
    // 380, so a taller button needs new offsets.
    BuildLinkButton(b, box, "Rate", "RATE US", "button_orange", "icon_star", 230, [self] {
        if (auto* p = self.Get()) p->OnRate();
    });
    BuildLinkButton(b, box, "Contact", "FEEDBACK", "button_blue", "icon_mail", 50, [self] {
        if (auto* p = self.Get()) p->OnContact();
    });

    // The panel is hidden only after everything under it has been created and wired.
    root.Active(false);
    return panel;
}
