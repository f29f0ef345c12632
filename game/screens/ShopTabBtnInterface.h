#pragma once

class ShopTabBtn;

// What a shop tab button reports when tapped.
class ShopTabBtnInterface {
public:
    virtual ~ShopTabBtnInterface() = default;
    virtual void OnClick(ShopTabBtn* button) = 0;
};
