#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

// Shows the text of KEY in the current language on the interface label of its own object.
class LabelLanguages : public engine::ComponentOf<LabelLanguages> {
public:
    std::string KEY;
    engine::Handle<engine::Text> current_label;

    virtual void SetText();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
