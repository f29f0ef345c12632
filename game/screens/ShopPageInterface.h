#pragma once

class ShopPage;

// What a shop page reports when one of its slides has ended.
class ShopPageInterface {
public:
    virtual ~ShopPageInterface() = default;
    virtual void OnChangePage(ShopPage* page) = 0;
};
