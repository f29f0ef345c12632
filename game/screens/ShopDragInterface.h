#pragma once

// What the shop's drag area reports: a sideways drag long enough to turn the page.
class ShopDragInterface {
public:
    virtual ~ShopDragInterface() = default;
    virtual void OnNextPage() = 0;
    virtual void OnPrevPage() = 0;
};
