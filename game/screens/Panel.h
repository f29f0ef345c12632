#pragma once
#include "engine/scene/Component.h"

// The base of every pop-up panel: opening shows the panel's object, closing hides it, each
// optionally preceded by an interstitial. Subclasses override OnOpen/OnClose and call the base
// version first. Derive as: class WinPanel : public engine::ComponentOf<WinPanel, Panel>.
class Panel : public engine::Component {
public:
    bool showInter = false;

    virtual void OnOpen();
    virtual void OnClose();
    // Open in the scene: the object is active.
    bool IsOpen() const;

    std::shared_ptr<engine::Component> Clone() const override { return std::make_shared<Panel>(*this); }
};
