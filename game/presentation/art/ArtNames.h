#pragma once
#include <string>

// Names of the game's vector drawings in engine::SpriteLibrary (registered by RegisterGameArt).
// Every drawing fills the box it is given; the comment gives the proportions it is drawn for
// (width x height), so an image or sprite sized that way shows it undistorted.
namespace ArtNames {

// --- backdrop
inline constexpr const char* kSky = "bg_sky";            // 9 x 16: gradient, sun glow, clouds, hills
inline constexpr const char* kCloud = "bg_cloud";        // 2 x 1: one soft cloud
inline constexpr const char* kHills = "bg_hills";        // 4 x 1: rolling hills, transparent above
inline constexpr const char* kGround = "bg_ground";      // 4 x 1: grass strip with earth below

// --- the battle's backdrop, laid out by BattleBackdrop. A piece repeated along the level is
// drawn kTileOverlap of its period wider than the period and repeats its own start there, so
// neighbours laid one period apart overlap on the same picture instead of showing a seam.
inline constexpr float kTileOverlap = 1.0f / 32;
inline constexpr const char* kBackdropCloud = "backdrop_cloud";          // 2 x 1: a soft cloud
inline constexpr const char* kBackdropCloudLong = "backdrop_cloud_long"; // 4 x 1: a long, low cloud bank
inline constexpr const char* kBackdropMountains = "backdrop_mountains";  // period 15 x 6.5: hazy far peaks
inline constexpr const char* kBackdropHills = "backdrop_hills";          // period 12 x 4.5: two rows of hills
inline constexpr const char* kBackdropGround = "backdrop_ground";        // period 12 x 2.4: turf on earth
inline constexpr const char* kBackdropEarth = "backdrop_earth";          // period 12 x 8, repeats both ways

// --- towers (a floor slot is 4.32 world units high; floors are drawn 1.2 : 1)
inline constexpr const char* kFloor = "floor_stone";             // 1.2 x 1: stone floor, open room
inline constexpr const char* kFloorHero = "floor_stone_hero";     // 1.2 x 1: the hero's own floors (blue trim)
inline constexpr const char* kFloorBase = "floor_base";           // 1.2 x 0.35: stone foot under a tower
inline constexpr const char* kRoof = "tower_roof";                // 1.3 x 1: pointed roof with flag
inline constexpr const char* kRoofHero = "tower_roof_hero";       // 1.3 x 1: the hero's roof (blue)
inline constexpr const char* kFloorBreak0 = "floor_break_0";      // 1 x 1: rubble pieces of a broken floor
inline constexpr const char* kFloorBreak1 = "floor_break_1";
inline constexpr const char* kFloorBreak2 = "floor_break_2";
inline constexpr const char* kFloorBreak3 = "floor_break_3";
inline constexpr const char* kHighlight = "floor_highlight";      // 1.2 x 1: bright frame of the drop target
inline constexpr const char* kHighlight2 = "floor_highlight2";    // 1.2 x 1: soft frame of a floor under attack
inline constexpr const char* kLockDoor = "lock_door";             // 1.2 x 1: barred door with padlock
inline constexpr const char* kLockDoorBroken = "lock_door_broken"; // 1.2 x 1: the door after "break"

// --- effects and rewards
inline constexpr const char* kCoin = "coin";             // 1 x 1
inline constexpr const char* kHeart = "heart";           // 1 x 1
inline constexpr const char* kHitSpark = "hit_spark";    // 1 x 1: star-shaped flash
inline constexpr const char* kStar = "star";             // 1 x 1
inline constexpr const char* kDustPuff = "dust_puff";    // 1 x 1: a soft cloud of stone dust
inline constexpr const char* kGlow = "glow";             // 1 x 1: soft radial light (rays behind rewards)

// --- occupant kind icons
inline constexpr const char* kObjMonster = "obj_monster";   // 1 x 1
inline constexpr const char* kObjTrap = "obj_trap";         // 1 x 1: spikes
inline constexpr const char* kObjDivide = "obj_divide";     // 1 x 1: saw blade with a divide sign
inline constexpr const char* kObjWeapon = "obj_weapon";     // 1 x 1: sword
inline constexpr const char* kObjHostage = "obj_hostage";   // 1 x 1: heart in a ring
inline constexpr const char* kObjTreasure = "obj_treasure"; // 1 x 1: chest
inline constexpr const char* kObjKey = "obj_key";           // 1 x 1

// --- tower row of the HUD: small and big towers, one picture per icon state (passed, standing, waiting)
inline constexpr const char* kTowerIconSmallPassed = "towericon_small_passed";     // 1 x 1.3 (broken)
inline constexpr const char* kTowerIconSmallStanding = "towericon_small_standing"; // 1 x 1.3 (lit, flag)
inline constexpr const char* kTowerIconSmallWaiting = "towericon_small_waiting";   // 1 x 1.3 (grey)
inline constexpr const char* kTowerIconBigPassed = "towericon_big_passed";         // 1.3 x 1.3 (broken castle)
inline constexpr const char* kTowerIconBigStanding = "towericon_big_standing";     // 1.3 x 1.3
inline constexpr const char* kTowerIconBigWaiting = "towericon_big_waiting";       // 1.3 x 1.3 (boss castle)

// --- interface
inline constexpr const char* kButtonGreen = "button_green";     // any size: rounded, bold, drop shadow
inline constexpr const char* kButtonBlue = "button_blue";
inline constexpr const char* kButtonOrange = "button_orange";
inline constexpr const char* kButtonRed = "button_red";
inline constexpr const char* kButtonPurple = "button_purple";
inline constexpr const char* kButtonGrey = "button_grey";       // a disabled button
inline constexpr const char* kButtonRound = "button_round";     // 1 x 1: round yellow button for icons
inline constexpr const char* kPanel = "panel";                  // any size: cream panel, dark outline
inline constexpr const char* kPanelHeader = "panel_header";     // 4 x 1: ribbon for a panel's title
inline constexpr const char* kPanelDark = "panel_dark";         // any size: translucent dark box (HUD backings)
inline constexpr const char* kDim = "dim";                      // any size: the dark veil behind a pop-up
inline constexpr const char* kCardAvailable = "card_available"; // 1 x 1.2: shop card frames per state
inline constexpr const char* kCardTry = "card_try";
inline constexpr const char* kCardEquipped = "card_equipped";
inline constexpr const char* kTabOn = "tab_on";                 // 2 x 1: selected shop tab
inline constexpr const char* kTabOff = "tab_off";               // 2 x 1
inline constexpr const char* kDotOn = "dot_on";                 // 1 x 1: page dots
inline constexpr const char* kDotOff = "dot_off";
inline constexpr const char* kGoldCounter = "gold_counter";     // 3 x 1: pill with a coin at its left end
inline constexpr const char* kBarFrame = "bar_frame";           // 6 x 1: frame of a progress or time bar
inline constexpr const char* kBarFill = "bar_fill";             // any size: the bar's filling
inline constexpr const char* kToggleOn = "toggle_on";           // 2 x 1: switch on
inline constexpr const char* kToggleOff = "toggle_off";         // 2 x 1: switch off
inline constexpr const char* kMultiplierBar = "multiplier_bar"; // 5 x 1: the win screen's x2 x3 x5 strip
inline constexpr const char* kMultiplierArrow = "multiplier_arrow"; // 1 x 1: arrow pointing down
inline constexpr const char* kTitleLogo = "title_logo";         // 2 x 1: the game's title plate

// --- icons (1 x 1)
inline constexpr const char* kIconGold = "icon_gold";
inline constexpr const char* kIconHeart = "icon_heart";
inline constexpr const char* kIconVideo = "icon_video";      // the rewarded-video badge
inline constexpr const char* kIconGear = "icon_gear";
inline constexpr const char* kIconPlay = "icon_play";
inline constexpr const char* kIconHome = "icon_home";
inline constexpr const char* kIconRestart = "icon_restart";
inline constexpr const char* kIconSkip = "icon_skip";
inline constexpr const char* kIconShop = "icon_shop";
inline constexpr const char* kIconWheel = "icon_wheel";
inline constexpr const char* kIconChallenge = "icon_challenge";
inline constexpr const char* kIconLock = "icon_lock";
inline constexpr const char* kIconClose = "icon_close";
inline constexpr const char* kIconPunch = "icon_punch";
inline constexpr const char* kIconHpX2 = "icon_hpx2";
inline constexpr const char* kIconMusic = "icon_music";
inline constexpr const char* kIconSound = "icon_sound";
inline constexpr const char* kIconVibration = "icon_vibration";
inline constexpr const char* kIconStar = "icon_star";
inline constexpr const char* kIconMail = "icon_mail";
inline constexpr const char* kIconCheck = "icon_check";

// --- lucky wheel
inline constexpr const char* kWheelDisc = "wheel_disc";       // 1 x 1: six slots, slot k from 60k to 60k+60 degrees
inline constexpr const char* kWheelFrame = "wheel_frame";     // 1 x 1: the rim with bulbs, drawn over the disc
inline constexpr const char* kWheelHub = "wheel_hub";         // 1 x 1
inline constexpr const char* kWheelPointer = "wheel_pointer"; // 1 x 1.3: points down

// --- shop and wheel icons of items, "{kind}_{index}": kind "head" (skins), "gun", "axe", "none"
inline constexpr int kShopIconCount = 16;  // indices 0 .. 15 are drawn for every kind
inline std::string ShopIcon(const std::string& kind, int index) { return kind + "_" + std::to_string(index); }

}  // namespace ArtNames
