/*
 * Builds a stretched dark image with one text on it and copies the image's alpha to the text. A
 * fade therefore has to change only the image.
 */
#include "game/screens/IntroCurtain.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Language.h"
#include "game/screens/PanelStyle.h"

using engine::ui::Node;

IntroCurtain* IntroCurtain::Build(engine::GameObject* canvas) {
    engine::ui::Builder b = PanelBuilder();
    // Starts at alpha 0 and ignores touches, so it does not block what lies beneath.
    Node root = b.Image("Intro", canvas).Stretch().Color({0.06f, 0.07f, 0.16f, 0}).Raycast(false);
    auto* curtain = root.Add<IntroCurtain>();
    curtain->image = root.image();
    curtain->line = b.Label("TxtIntroLost", root, Language::TextOr("INTRO_LOST", "Too strong... for now!"), 72)
                        .Anchor({0.5f, 0.55f}).Size(980, 300).Wrap().text();
    root.go()->SetActive(false);
    return curtain;
}

void IntroCurtain::Follow() {
    engine::Image* img = image.Get();
    engine::Text* txt = line.Get();
    // Does nothing until Build has set both handles, so an early call is harmless.
    if (img && txt) txt->SetAlpha(img->GetAlpha());
}

void IntroCurtain::RemapReferences(const engine::CloneMap& map) {
    map.Remap(image);
    map.Remap(line);
}
