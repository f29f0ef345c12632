/*
 * Keeps one interface label in step with the current language. Awake finds the Text on the same
 * object and registers with Language, Start fills the label, and Language calls SetText again on a
 * language change for as long as the label is registered.
 */
#include "game/foundation/LabelLanguages.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Language.h"

void LabelLanguages::Awake() {
    current_label = gameObject()->GetComponent<engine::Text>();
    Language::AddLableLanguage(this);
}

void LabelLanguages::Start() { SetText(); }

void LabelLanguages::OnDestroy() { Language::RemoveLaleLanguage(this); }

void LabelLanguages::SetText() {
    engine::Text* label = current_label.Get();
    if (!label || label->IsDestroyed()) {
        engine::Log::Error("Null " + gameObject()->name);
        return;
    }
    const std::string key = Language::GetKey(KEY);
    std::string s;
    s.reserve(key.size());
    // GetKey has already converted the texts it finds, so this matters for a key that comes back
    // as itself with a typed backslash and n.
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == 'n') {
            s += '\n';
            ++i;
        } else {
            s += key[i];
        }
    }
    const char* ws = " \t\r\n\v\f";
    auto b = s.find_first_not_of(ws);
    s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(ws) - b + 1);
    label->SetText(std::move(s));
}
