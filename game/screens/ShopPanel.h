#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/data/ItemType.h"
#include "game/profile/EquippedItem.h"
#include "game/screens/Panel.h"
#include "game/screens/ShopDragInterface.h"
#include "game/screens/ShopItemInterface.h"
#include "game/screens/ShopPageInterface.h"
#include "game/screens/ShopTabBtnInterface.h"

namespace engine {
class Image;
class Text;
class UIFigure;
}  // namespace engine

class ShopContent;
class ShopItem;
class ShopPage;
class ShopTabBtn;

// The shop: one tab per item category, each a row of pages of six cards flipped by dragging
// sideways, with page dots; a preview figure that tries on the card last tapped; buying for gold,
// getting for a video, wearing and taking off. The pages and cards are built once and kept.
class ShopPanel : public engine::ComponentOf<ShopPanel, Panel>,
                  public ShopTabBtnInterface,
                  public ShopDragInterface,
                  public ShopPageInterface,
                  public ShopItemInterface {
public:
    static constexpr int kItemsPerPage = 6;
    // Real seconds the not-enough-money notice stays up.
    static constexpr float kNoticeSeconds = 0.7f;

    engine::Handle<engine::UIFigure> skeCharacter;
    engine::Handle<engine::Text> txtGold;
    std::vector<engine::Handle<ShopTabBtn>> tabBtns;
    engine::Handle<ShopContent> content;
    float dragTime = 0.3f;
    std::vector<engine::Handle<engine::Image>> pageDots;
    std::string dotOn;
    std::string dotOff;
    engine::Handle<engine::GameObject> notEnoughMoney;
    engine::Handle<ShopTabBtn> currentTabBtn;
    ItemType currentCategory = ItemType::Weapon;
    std::map<ItemType, std::vector<engine::Handle<ShopPage>>> pages;
    bool initialized = false;
    int32_t currentPage = 0;
    engine::Handle<ShopItem> currentItemSelected;
    std::vector<engine::Handle<ShopItem>> shopItems;
    std::vector<EquippedItem> overrideEquippedItems;

    void Start() override;
    void InitData();
    void OnOpen() override;
    void OnClose() override;

    // ShopTabBtnInterface
    void OnClick(ShopTabBtn* button) override;
    // ShopDragInterface
    void OnNextPage() override;
    void OnPrevPage() override;
    // ShopPageInterface
    void OnChangePage(ShopPage* page) override;
    // ShopItemInterface
    void OnChooseItem(ShopItem* item) override;
    void OnInitItem(ShopItem* item) override;
    void OnUpdate() override;
    void OnBuy(bool bought) override;

    void OnGoldChange();
    // The page shown in a category at an index, or null.
    ShopPage* PageAt(ItemType category, int32_t index) const;
    int32_t PageCount(ItemType category) const;
    // The try-on id of a category ("" for none).
    std::string TryOnId(ItemType category) const;

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired; the
    // page and card templates are kept under the panel and handed to Utils.
    static ShopPanel* Build(engine::GameObject* parent);

private:
    void DressPreview();
    void ClearTryOn();
    void SetDot(int32_t index, bool on);
    bool listening_ = false;
    engine::Tween noticeHide_;
};
