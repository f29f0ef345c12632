/*
 * Puts together the object tree of the game's presentation in code: camera, sound, HUD, main menu,
 * panels, pool templates, video notice and intro curtain. BuildPresentation is the entry point; it
 * calls the helpers above it, which make nodes through a shared Builder and store those needed
 * later in fields of the UIController on the canvas. Presses travel the other way, through lambdas
 * that hold a handle to that controller. Order matters: the canvas comes before the camera, which
 * needs its scaler, the controller before the screens that fill it, and children made later are
 * drawn over earlier ones.
 */
#include "game/screens/UIBuilder.h"
#include "game/screens/PanelStyle.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/figure/UIFigure.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/GameplayController.h"
#include "game/data/Utils.h"
#include "game/foundation/Language.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/MatchWidth.h"
#include "game/presentation/SafeArea.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/art/ArtNames.h"
#include "game/screens/BaseItemPanel.h"
#include "game/screens/ChallengePanel.h"
#include "game/screens/IntroCurtain.h"
#include "game/screens/LosePanel.h"
#include "game/screens/LuckyWheelPanel.h"
#include "game/screens/NewSkinPanel.h"
#include "game/screens/PunchUpgrade.h"
#include "game/screens/ShopPanel.h"
#include "game/screens/SettingPanel.h"
#include "game/screens/TowerIcon.h"
#include "game/screens/UIController.h"
#include "game/screens/VideoButton.h"
#include "game/screens/WinPanel.h"
#include "game/screens/hud/IconRow.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::ui::Builder;
using engine::ui::Node;

namespace {


// The view of the level: camera, scene width and controller on one object.
void BuildCamera(engine::CanvasScaler* scaler) {
    // Created without a parent, while the sound object goes under the scene root.
    GameObject* rig = GameObject::Create("Main Camera");
    rig->tag = "MainCamera";
    auto* cam = rig->AddComponent<engine::Camera>();
    cam->maxAspect = 9.0f / 16.0f;
    cam->backgroundColor = Color::Hex(0x8fd3ff);
    auto* mw = rig->AddComponent<MatchWidth>();
    auto* cc = rig->AddComponent<CameraController>();
    // The controller's initial width is the one source for the scene width, so the width matcher
    // and the controller start from the same value.
    mw->sceneWidth = cc->initSceneWidth;
    mw->_camera = cam;
    cc->camera = rig;
    cc->canvasScaler = scaler;
    rig->SetPosition({1, cc->camPosY()});
}

void BuildSound(GameObject* parent) {
    // Two sources on one object, so the looping music and the effects each have their own and an
    // effect does not take over the music's source.
    GameObject* go = GameObject::Create("Sound", parent);
    auto* bgm = go->AddComponent<engine::AudioSource>();
    bgm->kind = engine::AudioKind::Music;
    bgm->loop = true;
    auto* sfx = go->AddComponent<engine::AudioSource>();
    sfx->kind = engine::AudioKind::Effect;
    auto* sc = go->AddComponent<SoundController>();
    sc->sourceBGM = bgm;
    sc->sourceSFX = sfx;
    // Clips come from the backend's library; a name it lacks still gets a clip (silent where
    // nothing can decode it, recorded headless), so every sound of the game is named.
    auto& lib = engine::AudioClipLibrary::Current();
    // The library is asked first and a name is registered only when it has no clip, so a real clip
    // is not replaced by an empty one. The clips are stored in the order of SoundNames.
    for (const std::string& name : SoundController::SoundNames()) {
        auto clip = lib.Get(name);
        sc->clips.push_back(clip ? clip : lib.Register(name));
    }
}

// The node is returned so that a caller can place it and override what is set here. The home
// button, for one, shrinks the 190 square to 130, while the icon inside keeps its 120.
Node IconButton(Builder& b, const std::string& name, GameObject* parent, const std::string& icon,
                const std::string& caption, std::function<void()> onClick) {
    Node n = b.Button(name, parent, "", std::move(onClick)).Sprite(ArtNames::kButtonRound).Size(190, 190);
    b.Image("Icon", n, icon).Anchor({0.5f, 0.5f}).Size(120, 120).Raycast(false);
    // The caption hangs under the button: centred 36 below the bottom edge and 60 high, its top
    // lies 6 units below that edge. An empty caption makes no label at all.
    if (!caption.empty())
        b.Label("Caption", n, caption, 40).Anchor({0.5f, 0}).Pos(0, -36).Size(280, 60);
    return n;
}

// A pill with a coin at its left end and the balance in it; the coin is returned for flights.
Node GoldCounter(Builder& b, GameObject* parent, engine::Text** label, GameObject** icon) {
    // Anchor and pivot both sit in the top right corner, so the position is the inset from that
    // corner of the parent. The label pointer must not be null; the icon pointer may be, as in the
    // main menu.
    Node pill = b.Image("Gold", parent, ArtNames::kGoldCounter).Anchor({1, 1}).Pivot({1, 1}).Pos(-24, -40)
                    .Size(310, 110).Raycast(false);
    Node coin = b.Image("IconGold", pill, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(55, 0).Size(96, 96)
                    .Raycast(false);
    // The left inset of 104 clears the coin, which is centred at 55 and 96 wide and so ends at
    // 103.
    Node txt = b.Label("TxtGold", pill, "0", 56).Anchor({0, 0}, {1, 1}).Stretch(104, 0, 20, 0).BestFit()
                   .Align(engine::TextAlign::Center);
    *label = txt.text();
    if (icon) *icon = coin;
    return pill;
}

void BuildMainMenu(Builder& b, GameObject* root, UIController* ui, engine::Handle<UIController> h) {
    Node screen = b.Group("MainMenu", root);
    ui->mainMenu = screen.go();
    // The sky hangs on the screen itself and not on the safe group below, so it fills the whole
    // screen while the controls keep to the safe area.
    b.Image("Backdrop", screen, ArtNames::kSky).Stretch().Raycast(false);
    // Everything the player presses stays clear of the bottom banner.
    Node menu = b.Group("Safe", screen);
    menu.Add<SafeArea>()->isCheckAds = true;

    b.Image("Title", menu, ArtNames::kTitleLogo).Anchor({0.5f, 0.805f}).Size(760, 370).Raycast(false);
    ui->txtLevel = b.Label("TxtLevel", menu, "LEVEL 0", 84).Anchor({0.5f, 0.69f}).Size(700, 120).text();

    engine::Text* gold = nullptr;
    GoldCounter(b, menu, &gold, nullptr);
    ui->txtGold = gold;

    Node character = b.Group("Character", menu).Anchor({0.5f, 0.40f}).Size(600, 700);
    auto* fig = character.Add<engine::UIFigure>();
    fig->unitScale = 190;
    ui->skeCharacter = fig;

    // The lambda holds a handle, not a pointer, and resolves it at the moment of the press; with
    // no controller left the press does nothing. The button's height on screen comes from a
    // constant of PunchUpgrade, so the two layouts share one value.
    b.Button("BtnPlay", menu, "PLAY", [h] { if (auto* u = h.Get()) u->OnPlay(); })
        .Sprite(ArtNames::kButtonGreen).Anchor({0.5f, PunchUpgrade::kPlayAnchor}).Size(640, 200).Font(100);

    // The four round buttons form two mirrored columns, at 0.13 and 0.87 of the width, with rows
    // at 0.64 and 0.48 of the height. Moving one means moving its counterpart to keep the
    // symmetry.
    IconButton(b, "BtnShop", menu, ArtNames::kIconShop, "SHOP", [h] { if (auto* u = h.Get()) u->OnOpenShopPanel(); })
        .Anchor({0.13f, 0.64f});
    IconButton(b, "BtnChallenge", menu, ArtNames::kIconChallenge, "CHALLENGE",
               [h] { if (auto* u = h.Get()) u->OnOpenChallengePanel(); })
        .Anchor({0.13f, 0.48f});
    IconButton(b, "BtnLuckyWheel", menu, ArtNames::kIconWheel, "SPIN",
               [h] { if (auto* u = h.Get()) u->OnOpenLuckyWheelPanel(); })
        .Anchor({0.87f, 0.64f});
    IconButton(b, "BtnSetting", menu, ArtNames::kIconGear, "SETTINGS",
               [h] { if (auto* u = h.Get()) u->OnOpenSettingPanel(); })
        .Anchor({0.87f, 0.48f});

    PunchUpgrade::Build(menu, ui);
}

void BuildHud(Builder& b, GameObject* root, UIController* ui, engine::Handle<UIController> h) {
    // The HUD has two sibling groups, the normal level view and the boss duel. Only the duel
    // starts inactive, and the controller gets both objects so that it can switch between them.
    Node hud = b.Group("Gameplay", root);
    ui->gameplay = hud.go();

    Node normal = b.Group("NonFightBoss", hud);
    ui->nonFightBoss = normal.go();
    Node safe = b.Group("Safe", normal);
    safe.Add<SafeArea>()->isCheckAds = true;

    // The anchors span the parent's width, so a width of 0 means no more and no less than that;
    // the top pivot lets the 200 units of height hang down from the edge.
    Node top = b.Group("TopBar", safe).Anchor({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size(0, 200);
    ui->topBarGameplay = top.go();
    ui->txtCurrentLevel = b.Label("TxtCurrentLevel", top, "Level 1", 70).Anchor({0.5f, 0.6f}).Size(500, 100).text();
    engine::Text* gold = nullptr;
    GameObject* coin = nullptr;
    GoldCounter(b, top, &gold, &coin);
    ui->txtGoldGameplay = gold;
    ui->iconGoldGameplay = coin;
    ui->btnHome = IconButton(b, "BtnHome", top, ArtNames::kIconHome, "", [h] { if (auto* u = h.Get()) u->OnHome(); })
                      .Anchor({0, 1}).Pivot({0, 1}).Pos(30, -40).Size(130, 130).button();

    Node banner = b.Image("TargetBanner", safe, ArtNames::kPanelHeader).Anchor({0.5f, 1}).Pos(0, -245)
                      .Size(740, 130).Raycast(false);
    ui->txtTarget = b.Label("TxtTarget", banner, "", 54).Stretch(60, 30, 60, 40).BestFit().text();

    // Where the top bar stands in later levels: the introduction has none.
    ui->introHint = b.Label("TxtIntroHint", safe, Language::TextOr("INTRO_HINT", "Drag the hero onto a weaker enemy"), 64)
                        .Anchor({0.5f, 1}).Pos(0, -110).Size(1000, 120).BestFit().Active(false).go();

    // The banner above is centred at -245 and 130 high, so it ends at -310; this row, centred at
    // -376 and 120 high, starts at -316, just under it. The container starts without icons.
    Node row = b.Group("TowerIcons", safe).Anchor({0.5f, 1}).Pos(0, -376).Size(1000, 120);
    row.Add<IconRow>()->spacing = 14;
    ui->towerIconContainer = row.go();

    // The video actions stand in a column at the right edge, clear of the hero's tower on the
    // left, of the tower under attack in the middle and of the floors at the bottom.
    auto action = [&](const std::string& name, const std::string& icon, float y, std::function<void()> f) {
        Node n = b.Button(name, safe, "", std::move(f)).Sprite(ArtNames::kButtonRound).Anchor({1, 1}).Pivot({1, 1})
                     .Pos(-14, y).Size(126, 126);
        b.Image("Icon", n, icon).Anchor({0.5f, 0.5f}).Size(84, 84).Raycast(false);
        b.Image("Video", n, ArtNames::kIconVideo).Anchor({1, 0}).Pos(-28, 20).Size(50, 50).Raycast(false);
        VideoButton::Attach(n.button());
        return n.button();
    };
    // The buttons are 126 high and stand 140 apart, which leaves a gap of 14. A fourth would go to
    // -980.
    ui->btnX2Power = action("BtnX2Power", ArtNames::kIconHpX2, -560, [h] { if (auto* u = h.Get()) u->OnX2HP(); });
    ui->btnRestart = action("BtnRestart", ArtNames::kIconRestart, -700, [h] { if (auto* u = h.Get()) u->OnRestart(); });
    ui->btnSkip = action("BtnSkip", ArtNames::kIconSkip, -840, [h] { if (auto* u = h.Get()) u->OnSkip(); });

    // The duel: big tap counter, time bar, prompt, taps per tower; then the towers left.
    Node duel = b.Group("FightBoss", hud).Active(false);
    ui->fightBoss = duel.go();
    Node frame = b.Image("TimeBar", duel, ArtNames::kBarFrame).Anchor({0.5f, 0.84f}).Size(840, 110).Raycast(false);
    // The full width of the fill: the 840 of the frame less 30 at either end. It is kept on the
    // controller beside the fill image, and the left pivot means that a change of width moves only
    // the right end.
    ui->prcWidth = 780;
    Node fill = b.Image("Fill", frame, ArtNames::kBarFill).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos(30, 0)
                    .Size(ui->prcWidth, 60).Raycast(false);
    ui->prcBossFight = fill.image();
    // The tap counter and the tower counter share one place and size, so only one may be visible
    // at a time; the tower counter starts hidden.
    ui->txtTapCount = b.Label("TxtTapCount", duel, "0", 200).Anchor({0.5f, 0.7f}).Size(600, 240).TextColor(kPanelGold)
                          .text();
    ui->txtTowerCount = b.Label("TxtTowerCount", duel, "0", 200).Anchor({0.5f, 0.7f}).Size(600, 240).Active(false)
                            .text();
    Node punch = b.Image("PunchCount", duel, ArtNames::kPanelDark).Anchor({0.5f, 0.59f}).Size(520, 100)
                     .Raycast(false);
    b.Image("Icon", punch, ArtNames::kIconPunch).Anchor({0, 0.5f}).Pos(60, 0).Size(80, 80).Raycast(false);
    // The number takes the left 0.4 of the 520 wide plate, 208 units, less the 100 that the punch
    // icon covers (centre 60, half width 40). The caption begins where that share ends.
    ui->txtPunchCount = b.Label("TxtPunchCount", punch, "10", 56).Anchor({0, 0}, {0.4f, 1}).Stretch(100, 0, 0, 0)
                            .TextColor(kPanelGold).text();
    b.Label("Caption", punch, "TAPS / TOWER", 44).Anchor({0.4f, 0}, {1, 1}).Stretch(0, 0, 20, 0).BestFit();
    Node tap = b.Label("TapToAttack", duel, "TAP TO ATTACK!", 96).Anchor({0.5f, 0.3f}).Size(1000, 160);
    ui->tapToAttackText = tap.go();
    // An endless pulse: 0.45 seconds up to 1.12 and as long back, 0.9 for a full beat.
    engine::Tweens::Scale(tap.go(), 1.12f, 0.45f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

// The "No video right now" notice: above every panel, clear of the banner, it never takes the
// pointer from what lies under it.
void BuildVideoNotice(Builder& b, GameObject* canvas, UIController* ui) {
    Node notice = b.Image("VideoNotice", canvas, ArtNames::kPanelDark).Anchor({0.5f, 0.5f}).Pos(0, 300).Size(820, 150)
                      .Raycast(false).Active(false);
    b.Image("IconVideo", notice, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(90, 0).Size(90, 90).Raycast(false);
    // The icon ends at 135, so the inset of 150 leaves 15 units between it and the words.
    b.Label("Text", notice, "No video right now", 64).Anchor({0, 0}, {1, 1}).Stretch(150, 20, 30, 20).BestFit()
        .TextColor(kPanelGold);
    ui->videoNotice = notice.go();
}

// Templates stay inactive under their own holder: copies come from the pool.
void BuildTemplates(Builder& b, GameObject* canvas) {
    Node holder = b.Group("Templates", canvas).Active(false);
    Utils* utils = Utils::Instance();

    Node icon = b.Image("TowerIcon", holder, ArtNames::kTowerIconSmallWaiting).Size(100, 130).Raycast(false);
    auto* ti = icon.Add<TowerIcon>();
    ti->icon = icon.image();
    // Both arrays must follow the order of TowerIconState, passed, standing, waiting, because
    // TowerIcon uses the state's number as the index. Swapping two entries would show the wrong
    // tower without any error.
    ti->smallTowerSprites = {ArtNames::kTowerIconSmallPassed, ArtNames::kTowerIconSmallStanding,
                             ArtNames::kTowerIconSmallWaiting};
    ti->bigTowerSprites = {ArtNames::kTowerIconBigPassed, ArtNames::kTowerIconBigStanding,
                           ArtNames::kTowerIconBigWaiting};
    // Utils keeps the templates, so code that spawns icons, coins or hearts can reach them without
    // knowing this tree.
    utils->towerIconTemplate = ti;
    utils->goldTemplate = b.Image("Coin", holder, ArtNames::kCoin).Size(90, 90).Raycast(false).go();
    utils->heartTemplate = b.Image("Heart", holder, ArtNames::kHeart).Size(100, 100).Raycast(false).go();
    utils->iconGold = ArtNames::kIconGold;
    // Filled only when empty, so a table that is already set stays as it is. Several types share a
    // picture: the three monster ranks use one, and both weapon types another.
    if (utils->objectTypeSprites.empty()) {
        using K = LevelObjectType;
        utils->objectTypeSprites = {
            {K::NormalMonster, ArtNames::kObjMonster}, {K::MiniBoss, ArtNames::kObjMonster},
            {K::BigBoss, ArtNames::kObjMonster},       {K::Trap, ArtNames::kObjTrap},
            {K::DivideTrap, ArtNames::kObjDivide},     {K::AddWeapon, ArtNames::kObjWeapon},
            {K::MultiWeapon, ArtNames::kObjWeapon},    {K::Hostage, ArtNames::kObjHostage},
            {K::Treasure, ArtNames::kObjTreasure},     {K::Key, ArtNames::kObjKey},
        };
    }
    // The icons lie in one flat list, kind after kind, so icon i of a kind sits at the kind's
    // position times kShopIconCount plus i; the axes start at three times that count. The check
    // for an empty list keeps a second build from appending them again.
    if (utils->shopItemIcons.empty())
        for (const char* kind : {"head", "none", "gun", "axe"})
            for (int i = 0; i < ArtNames::kShopIconCount; ++i) utils->shopItemIcons.push_back(ArtNames::ShopIcon(kind, i));
}

}  // namespace

// Expects the gameplay controller to be under sceneRoot already, since the last step looks it up
// there.
void BuildPresentation(GameObject* sceneRoot) {
    Builder b = PanelBuilder();
    Node canvas = b.Canvas("Canvas", sceneRoot);
    BuildCamera(canvas.go()->GetComponent<engine::CanvasScaler>());
    BuildSound(sceneRoot);
    auto* ui = canvas.Add<UIController>();
    engine::Handle<UIController> h(ui);
    BuildHud(b, canvas, ui, h);
    BuildMainMenu(b, canvas, ui, h);
    // End-of-level panels over the HUD and the menu; the new-skin offer opens over the win screen.
    ui->winPanel = WinPanel::Build(canvas);
    ui->losePanel = LosePanel::Build(canvas);
    ui->baseItemPanel = BaseItemPanel::Build(canvas);
    ui->newSkinPanel = NewSkinPanel::Build(canvas);
    // Menu panels.
    ui->shopPanel = ShopPanel::Build(canvas);
    ui->luckyWheelPanel = LuckyWheelPanel::Build(canvas);
    ui->challengePanel = ChallengePanel::Build(canvas);
    ui->settingPanel = SettingPanel::Build(canvas);
    BuildTemplates(b, canvas);
    BuildVideoNotice(b, canvas, ui);
    // Built last, so the curtain lies over the panels and the notice. If no gameplay controller is
    // found, it is still built but not linked to one.
    IntroCurtain* curtain = IntroCurtain::Build(canvas);
    if (auto* gc = sceneRoot->GetComponentInChildren<GameplayController>(true)) gc->intro = curtain->image;
}
