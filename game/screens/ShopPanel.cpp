/*
 * Builds the shop, fills it with pages of cards and keeps tabs, page dots, gold and the dressed
 * preview in step. Build creates the layout and the templates, InitData copies the templates into
 * pages once, and OnOpen selects the first tab. Tabs, cards and the drag area call back through
 * their interfaces. Items being tried on live in overrideEquippedItems, apart from the profile,
 * and DressPreview combines the two. The current category and page number together name the page
 * in the centre, so moves of pages and changes to those numbers must stay paired.
 */
#include "game/screens/ShopPanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/figure/UIFigure.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game/presentation/art/ArtNames.h"
#include "game/profile/DataController.h"
#include "game/screens/ShopContent.h"
#include "game/screens/ShopItem.h"
#include "game/screens/ShopPage.h"
#include "game/screens/ShopTabBtn.h"
#include "game/screens/UIController.h"
#include "game/services/GameTrace.h"

using engine::GameObject;

namespace {
const char* kTraceName = "ShopPanel";
// Only the categories listed here get pages and a try-on entry.
constexpr ItemType kCategories[] = {ItemType::Weapon, ItemType::Skin};

// Where card j of a page stands: three columns, two rows.
engine::Vec2 CardPosition(int j) {
    // Card 4 is in column 1 of row 1 and stands at (0, -195). Cards of 290 by 370 placed 310 and
    // 390 apart leave gaps of 20 both ways.
    const int col = j % 3, row = j / 3;
    return {static_cast<float>(col - 1) * 310.0f, row == 0 ? 195.0f : -195.0f};
}
}  // namespace

void ShopPanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(skeCharacter);
    map.Remap(txtGold);
    map.Remap(tabBtns);
    map.Remap(content);
    map.Remap(pageDots);
    map.Remap(notEnoughMoney);
    map.Remap(currentTabBtn);
    // The pages are held in one list per category, so each list is remapped separately.
    for (auto& [category, list] : pages) map.Remap(list);
    map.Remap(currentItemSelected);
    map.Remap(shopItems);
}

void ShopPanel::Start() { InitData(); }

void ShopPanel::InitData() {
    // Start and OnOpen both call this, and whichever comes first does the work; without the check
    // every page would be built twice.
    if (initialized) return;
    initialized = true;
    if (auto* c = content.Get()) c->dragInterface = this;
    Utils* utils = Utils::Instance();
    GameObject* pageTemplate = utils->shopPage.Get();
    GameObject* itemTemplate = utils->shopItem.Get();
    // Without a drag area the pages are placed directly under the panel.
    GameObject* area = content ? content->gameObject() : gameObject();
    for (ItemType category : kCategories) {
        std::vector<ItemData> entries = utils->GetItemDataByCategory(category);
        std::vector<engine::Handle<ShopPage>> list;
        // This rounds up: with six cards a page, 7 entries give (7 + 5) / 6 = 2 pages, and no
        // entries give none.
        const size_t pageCount = (entries.size() + kItemsPerPage - 1) / kItemsPerPage;
        // Pages beyond the dots are still built and can be reached; they merely have no dot to
        // light.
        if (pageCount > pageDots.size())
            engine::Log::Warningf("shop: category {} has {} pages but only {} page dots", static_cast<int>(category),
                                  pageCount, pageDots.size());
        for (size_t p = 0; p < pageCount; ++p) {
            if (!pageTemplate || !itemTemplate) {
                engine::Log::Error("shop: no page or card template; the shop stays empty");
                // Only the page loop ends here. The category still gets its empty list and its
                // try-on entry below.
                break;
            }
            GameObject* pageGo = GameObject::Instantiate(pageTemplate, area);
            pageGo->SetActive(true);
            auto* page = pageGo->GetComponent<ShopPage>();
            if (!page) page = pageGo->AddComponent<ShopPage>();
            page->Init(this, category);
            // The last page may be partly filled: with 8 entries the second page takes entries 6
            // and 7.
            const size_t end = std::min(entries.size(), (p + 1) * kItemsPerPage);
            for (size_t e = p * kItemsPerPage; e < end; ++e) {
                GameObject* cardGo = GameObject::Instantiate(itemTemplate, pageGo);
                cardGo->SetActive(true);
                // The position counts from the start of the page, so entry 8 with six cards a page
                // is card 2 of page 1.
                if (auto* rt = cardGo->GetComponent<engine::RectTransform>())
                    rt->SetAnchoredPosition(CardPosition(static_cast<int>(e - p * kItemsPerPage)));
                auto* card = cardGo->GetComponent<ShopItem>();
                if (!card) continue;
                page->items.emplace_back(card);
                // Init calls back into OnInitItem, which adds the card to shopItems, the list that
                // OnUpdate walks.
                card->Init(this, entries[e]);
            }
            list.emplace_back(page);
        }
        pages[category] = std::move(list);
        // OnChooseItem only changes entries that exist, so each category needs its own from the
        // start.
        overrideEquippedItems.emplace_back(category, "");
    }
    // The subscription has its own flag, so the panel is not added to the gold event a second time
    // even if the pages are set up again.
    if (!listening_) {
        listening_ = true;
        engine::Handle<ShopPanel> self(this);
        DataController::Instance()->OnGoldChange.Add([self] { if (auto* p = self.Get()) p->OnGoldChange(); });
    }
    // The event tells of later changes only; this call writes the amount held now.
    OnGoldChange();
}

void ShopPanel::OnOpen() {
    Panel::OnOpen();
    GameTrace::PanelOpened(kTraceName);
    for (auto& t : tabBtns)
        if (auto* tab = t.Get()) tab->tabInterface = this;
    // The second tab is marked as current so that the click on the first one below is not ignored
    // as a repeat. That click then performs a full tab change, and the shop opens on the first tab
    // each time.
    if (tabBtns.size() > 1) {
        currentTabBtn = tabBtns[1];
        if (auto* tab = currentTabBtn.Get()) tab->SetSelected(true);
    }
    // The click below needs the pages, and Start may not have run before the first opening.
    InitData();
    if (!tabBtns.empty()) OnClick(tabBtns[0].Get());
    // The profile may have changed while the panel was closed, so every card is refreshed.
    OnUpdate();
}

void ShopPanel::OnClose() {
    // This is read before the base class closes the panel, so closing it twice records one closing
    // in the trace.
    const bool wasOpen = IsOpen();
    Panel::OnClose();
    // The character outside the shop is updated here because the equipment may have changed inside
    // it.
    if (auto* ui = UIController::Instance()) ui->OnUpdateCharacter();
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

// An unknown category, a negative index or one past the end gives null, as does a page that has
// been destroyed; callers test for it.
ShopPage* ShopPanel::PageAt(ItemType category, int32_t index) const {
    auto it = pages.find(category);
    if (it == pages.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return nullptr;
    return it->second[static_cast<size_t>(index)].Get();
}

int32_t ShopPanel::PageCount(ItemType category) const {
    auto it = pages.find(category);
    return it == pages.end() ? 0 : static_cast<int32_t>(it->second.size());
}

std::string ShopPanel::TryOnId(ItemType category) const {
    for (const EquippedItem& e : overrideEquippedItems)
        if (e.type == category) return e.id;
    return {};
}

void ShopPanel::SetDot(int32_t index, bool on) {
    // A page without a dot is ignored, so callers can pass a page number without checking it.
    if (index < 0 || static_cast<size_t>(index) >= pageDots.size()) return;
    if (auto* dot = pageDots[static_cast<size_t>(index)].Get()) dot->SetSprite(on ? dotOn : dotOff);
}

void ShopPanel::OnClick(ShopTabBtn* button) {
    // Tapping the current tab changes nothing, so the page and the try-on stay as they are.
    if (!button || currentTabBtn == button) return;
    if (auto* old = currentTabBtn.Get()) old->SetSelected(false);
    currentTabBtn = button;
    button->SetSelected(true);

    // The old page is sent away while currentCategory and currentPage still point to it; once they
    // change, it could no longer be found here.
    if (ShopPage* shown = PageAt(currentCategory, currentPage)) shown->OnMoveLeft(0);
    currentPage = 0;
    currentCategory = button->category;
    if (ShopPage* first = PageAt(currentCategory, 0)) first->OnMoveCenter(0);

    // All dots go dark first because the new category may have fewer pages: with 2 pages, dots 0
    // and 1 return and the rest stay hidden.
    for (auto& d : pageDots)
        if (auto* dot = d.Get()) dot->gameObject()->SetActive(false);
    const int32_t count = PageCount(currentCategory);
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < pageDots.size(); ++i) {
        if (auto* dot = pageDots[static_cast<size_t>(i)].Get()) dot->gameObject()->SetActive(true);
        SetDot(i, i == 0);
    }

    // The chosen card belongs to the tab being left, so it loses its try-on frame along with the
    // try-on itself.
    if (auto* card = currentItemSelected.Get()) {
        card->selected = false;
        card->UpdateInformation();
    }
    ClearTryOn();
    DressPreview();
}

void ShopPanel::OnNextPage() {
    // On the last page the drag has no effect; pages do not wrap around.
    if (currentPage + 1 >= PageCount(currentCategory)) return;
    if (ShopPage* shown = PageAt(currentCategory, currentPage)) shown->OnMoveLeft(dragTime);
    SetDot(currentPage, false);
    ++currentPage;
    if (ShopPage* next = PageAt(currentCategory, currentPage)) {
        // The next page may have been left on either side, so it is first put at the right edge
        // without delay. From there it slides to the centre while the old page leaves to the left:
        // +1080 to 0 beside 0 to -1080.
        next->OnMoveRight(0);
        next->OnMoveCenter(dragTime);
    }
    SetDot(currentPage, true);
}

void ShopPanel::OnPrevPage() {
    if (currentPage <= 0) return;
    if (ShopPage* shown = PageAt(currentCategory, currentPage)) shown->OnMoveRight(dragTime);
    SetDot(currentPage, false);
    --currentPage;
    if (ShopPage* prev = PageAt(currentCategory, currentPage)) {
        // The mirror of OnNextPage: the previous page is placed on the left first, so that it
        // enters from the side it is expected on.
        prev->OnMoveLeft(0);
        prev->OnMoveCenter(dragTime);
    }
    SetDot(currentPage, true);
}

// The interface demands this method, but the panel has nothing to do when a slide ends.
void ShopPanel::OnChangePage(ShopPage*) {}

void ShopPanel::OnChooseItem(ShopItem* item) {
    if (!item) return;
    // This may be the very card being chosen; ShopItem sets its flag again after this call
    // returns.
    if (auto* card = currentItemSelected.Get()) {
        card->selected = false;
        card->UpdateInformation();
    }
    currentItemSelected = item;
    // Only the entry of the item's own category changes, so choosing a weapon does not replace a
    // skin.
    for (EquippedItem& e : overrideEquippedItems)
        if (e.type == item->Data().ItemType()) e.id = item->Data().itemId;
    DressPreview();
}

void ShopPanel::OnInitItem(ShopItem* item) { shopItems.emplace_back(item); }

void ShopPanel::OnUpdate() {
    // Every card is refreshed, not just the one that reported, because equipping one item can
    // change what another card must show.
    for (auto& c : shopItems)
        if (auto* card = c.Get()) card->UpdateInformation();
    ClearTryOn();
    DressPreview();
}

void ShopPanel::OnBuy(bool bought) {
    // A successful purchase needs nothing here: the card goes on to OnGain, which reports through
    // OnUpdate.
    if (bought) return;
    GameObject* notice = notEnoughMoney.Get();
    if (!notice) return;
    notice->SetActive(true);
    // Another refused purchase keeps the notice up for its full time.
    noticeHide_.Kill(false);
    // The notice may be destroyed before the delay is over, so the delayed call checks a handle.
    engine::Handle<GameObject> h(notice);
    noticeHide_ = engine::Tweens::DelayedCall(kNoticeSeconds, [h] { if (auto* n = h.Get()) n->SetActive(false); }, true);
}

void ShopPanel::OnGoldChange() {
    if (auto* t = txtGold.Get()) t->SetText(fmt::format("{}", DataController::Instance()->Gold()));
}

void ShopPanel::ClearTryOn() {
    for (EquippedItem& e : overrideEquippedItems) e.id.clear();
}

void ShopPanel::DressPreview() {
    PlayerData& d = DataController::Instance()->data;
    std::string weapon = TryOnId(ItemType::Weapon);
    std::string skin = TryOnId(ItemType::Skin);
    // Each category falls back on its own: trying on a skin shows it together with the weapon worn
    // in the profile.
    if (weapon.empty()) weapon = d.GetEquippedItemByCategory(ItemType::Weapon);
    if (skin.empty()) skin = d.GetEquippedItemByCategory(ItemType::Skin);
    if (auto* fig = skeCharacter.Get()) Utils::Instance()->GenerateCharacter(fig, weapon, skin, "idle");
}

// --- layout

namespace {
using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;

Node HiddenLabelButton(Builder& b, const std::string& name, GameObject* parent, const char* sprite) {
    Node n = b.Button(name, parent, "").Sprite(sprite).Anchor({0.5f, 0}).Pos(0, 60).Size(250, 92);
    // The button's built-in label is hidden because the callers add their own icon and text.
    if (auto* l = n.label()) l->gameObject()->SetActive(false);
    return n;
}

// The card template: frame, icon, and the four actions stacked at its foot.
GameObject* BuildCardTemplate(Builder& b, GameObject* holder) {
    // No click handlers are given here, since each copy gets its own from WireButtons. The card
    // itself is a button, and tapping it tries the item on.
    Node card = b.Button("ShopItem", holder, "").Sprite(ArtNames::kCardAvailable).Size(290, 370);
    if (auto* l = card.label()) l->gameObject()->SetActive(false);
    card.button()->pressedScale = 0.96f;
    auto* item = card.Add<ShopItem>();
    item->bg = card.image();
    // The order matters: UpdateInformation uses the state's number as the position in this list.
    item->frames = {{ShopItemState::Available, ArtNames::kCardAvailable},
                    {ShopItemState::Try, ArtNames::kCardTry},
                    {ShopItemState::Equipped, ArtNames::kCardEquipped}};
    item->icon = b.Image("Icon", card, "").Anchor({0.5f, 1}).Pos(0, -130).Size(200, 200).Raycast(false).image();

    Node buy = HiddenLabelButton(b, "BtnBuy", card, ArtNames::kButtonGreen);
    b.Image("IconGold", buy, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(42, 0).Size(60, 60).Raycast(false);
    item->txtPrice = b.Label("TxtPrice", buy, "0", 46).Anchor({0, 0}, {1, 1}).Stretch(76, 6, 14, 6).BestFit().text();
    item->btnBuy = buy.button();

    Node claim = HiddenLabelButton(b, "BtnClaim", card, ArtNames::kButtonOrange);
    b.Image("IconAds", claim, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(46, 0).Size(66, 66).Raycast(false);
    b.Label("Text", claim, "FREE", 46).Anchor({0, 0}, {1, 1}).Stretch(80, 6, 14, 6).BestFit();
    item->btnClaim = claim.button();
    VideoButton::Attach(claim.button());

    // All four actions share the place at height 60, as usually one shows; UpdateInformation lifts
    // the remove button to 160 when two do.
    Node equip = b.Button("BtnEquip", card, "EQUIP").Sprite(ArtNames::kButtonBlue).Anchor({0.5f, 0}).Pos(0, 60)
                     .Size(250, 92).Font(46);
    item->btnEquip = equip.button();
    Node remove = b.Button("BtnRemove", card, "REMOVE").Sprite(ArtNames::kButtonRed).Anchor({0.5f, 0}).Pos(0, 60)
                      .Size(250, 92).Font(44);
    item->btnRemove = remove.button();
    return card;
}

ShopTabBtn* BuildTab(Builder& b, GameObject* parent, const std::string& name, const std::string& caption,
                     ItemType category, float x, engine::Handle<ShopPanel> self) {
    Node tab = b.Button(name, parent, "").Sprite(ArtNames::kTabOff).Anchor({0.5f, 1}).Pos(x, -700).Size(420, 130);
    if (auto* l = tab.label()) l->gameObject()->SetActive(false);
    auto* t = tab.Add<ShopTabBtn>();
    t->bgTab = tab.image();
    // The selected look comes first and the idle one second.
    t->bgTabSprites = {ArtNames::kTabOn, ArtNames::kTabOff};
    t->txtTabName = b.Label("TxtTabName", tab, caption, 60).Stretch(20, 10, 20, 10).BestFit().TextOutline(0).text();
    t->category = category;
    // The click goes to the tab component, which is given its link to the panel later, in OnOpen.
    engine::Handle<ShopTabBtn> th(t);
    tab.OnClick([th] { if (auto* x = th.Get()) x->OnClick(); });
    (void)self;
    return t;
}
}  // namespace

ShopPanel* ShopPanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "ShopPanel", parent);
    auto* panel = root.Add<ShopPanel>();
    engine::Handle<ShopPanel> self(panel);

    Node box = b.Image("Box", root, ArtNames::kPanel).Anchor({0.5f, 0.5f}).Pos(0, -60).Size(1030, 1760);
    PanelTitle(b, box, "SHOP", 0, {640, 180}, 96, 45, 50);
    b.Button("BtnClose", box, "", [self] { if (ShopPanel* p = self.Get()) p->OnClose(); })
        .Sprite(ArtNames::kIconClose).Anchor({1, 1}).Size(120, 120).Pos(-40, -40);

    Node pill = b.Image("Gold", box, ArtNames::kGoldCounter).Anchor({0, 1}).Pivot({0, 1}).Pos(30, -120)
                    .Size(300, 100).Raycast(false);
    b.Image("IconGold", pill, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(50, 0).Size(88, 88).Raycast(false);
    panel->txtGold = b.Label("TxtGold", pill, "0", 52).Anchor({0, 0}, {1, 1}).Stretch(96, 0, 18, 0).BestFit().text();

    b.Image("Glow", box, ArtNames::kGlow).Anchor({0.5f, 1}).Pos(0, -420).Size(560, 440).Raycast(false)
        .Color({1, 0.95f, 0.7f, 0.7f});
    Node hero = b.Group("Character", box).Anchor({0.5f, 1}).Pos(0, -600).Size(420, 440);
    auto* fig = hero.Add<engine::UIFigure>();
    fig->unitScale = 150;
    panel->skeCharacter = fig;

    panel->tabBtns.emplace_back(BuildTab(b, box, "TabWeapon", "WEAPONS", ItemType::Weapon, -215, self));
    panel->tabBtns.emplace_back(BuildTab(b, box, "TabSkin", "SKINS", ItemType::Skin, 215, self));

    // The drag area shows one page at a time; the others wait beside it, clipped away.
    Node area = b.Image("Content", box, "").Anchor({0.5f, 1}).Pos(0, -1185).Size(980, 790)
                    .Color({1, 1, 1, 0}).Mask();
    // InitData makes this area the parent of the pages and sets its link back to the panel.
    panel->content = area.Add<ShopContent>();

    panel->dotOn = ArtNames::kDotOn;
    panel->dotOff = ArtNames::kDotOff;
    Node dots = b.Group("PageDots", box).Anchor({0.5f, 0}).Pos(0, 150).Size(400, 50);
    constexpr int kDots = 4;
    for (int i = 0; i < kDots; ++i) {
        // The row is centred on its group: four dots stand at -105, -35, 35 and 105.
        float x = (static_cast<float>(i) - (kDots - 1) / 2.0f) * 70.0f;
        panel->pageDots.emplace_back(
            b.Image(fmt::format("Dot{}", i), dots, ArtNames::kDotOff).Anchor({0.5f, 0.5f}).Pos(x, 0).Size(44, 44)
                .Raycast(false).image());
    }

    // The notice starts hidden, lies outside the box and takes no presses; only a refused purchase
    // shows it.
    Node notice = b.Image("NotEnoughMoney", root, ArtNames::kPanelDark).Anchor({0.5f, 0.5f}).Pos(0, -200)
                      .Size(820, 170).Raycast(false).Active(false);
    b.Image("IconGold", notice, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(90, 0).Size(100, 100).Raycast(false);
    b.Label("Text", notice, "NOT ENOUGH GOLD!", 70).Anchor({0, 0}, {1, 1}).Stretch(150, 20, 30, 20).BestFit()
        .TextColor(kPanelGold);
    panel->notEnoughMoney = notice.go();

    // Templates: copies are made when the pages are built.
    Node holder = b.Group("Templates", root).Active(false);
    // A page starts off to the right. It is 980 wide, so at 1080 its near edge is at 590, outside
    // the area's edge at 490, and the mask hides it completely.
    Node pageTemplate = b.Group("ShopPage", holder).Anchor({0.5f, 0.5f}).Size(980, 790).Pos(ShopPage::kSlideDistance, 0);
    pageTemplate.Add<ShopPage>();
    Utils* utils = Utils::Instance();
    // InitData takes its templates from these shared fields, so they must be set before it runs.
    // Building another panel replaces them.
    utils->shopPage = pageTemplate.go();
    utils->shopItem = BuildCardTemplate(b, holder);

    // The panel stays hidden until it is opened. Its pages do not exist yet; InitData creates
    // them.
    root.Active(false);
    return panel;
}
