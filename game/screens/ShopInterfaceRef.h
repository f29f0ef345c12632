#pragma once
#include "engine/scene/CloneMap.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// A weak reference to whatever component implements a shop interface. The parts of the shop
// (pages, cards, tabs, the drag area) hold one of these instead of the panel itself: it reads as
// gone once the component is destroyed, and a copied template can point it at the copy.
template <class I>
class ShopInterfaceRef {
public:
    ShopInterfaceRef() = default;
    ShopInterfaceRef(engine::Component* implementer) : target_(implementer) {}  // NOLINT: taken from pointers

    I* Get() const { return dynamic_cast<I*>(target_.Get()); }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Remap(const engine::CloneMap& map) { map.Remap(target_); }

private:
    engine::Handle<engine::Component> target_;
};
