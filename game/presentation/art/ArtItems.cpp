// Shop and wheel icons of the items: "head_N" (skins), "gun_N", "axe_N" and "none_N" (bare hands).
// Heads and weapons are the hero's own figure parts drawn alone, so a card shows exactly what the
// hero wears once the item is on, and the icons follow the figures when those are redrawn.
#include <string>

#include <fmt/format.h>

#include "engine/figure/FigureData.h"
#include "engine/figure/FigureIcon.h"
#include "engine/figure/FigureLibrary.h"
#include "game/data/Utils.h"
#include "game/data/WeaponType.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

using engine::Color;
using engine::Vec2;
using namespace ArtColors;

namespace {

Color Hex(uint32_t v, float a = 1) { return Color::Hex(v, a); }

// The figure data a hero of this weapon kind is dressed on: the scene's table when there is one
// (what the dressing uses), else the figure files of the same names.
const engine::FigureData* HeroData(WeaponType kind) {
    if (Utils::HasInstance())
        if (const engine::FigureData* d = Utils::Instance()->GetWeaponSkeletonDataAssetByType(kind)) return d;
    switch (kind) {
        case WeaponType::Gun: return engine::FigureLibrary::Get("hero_gun");
        case WeaponType::Axe: return engine::FigureLibrary::Get("hero_axe");
        default: return engine::FigureLibrary::Get("hero_none");
    }
}

// How a part lies in its card: weapons tilted like a held blade or a raised gun, heads upright.
constexpr float kAxeTilt = -30;
constexpr float kGunTilt = 0;
constexpr float kMargin = 0.1f;

bool DrawPart(ArtPainter& p, const engine::FigureData* data, const std::string& part, float tilt) {
    return data && data->FindSkin(part) &&
           engine::FigureIcon::Draw(p.renderer(), p.box(), *data, part, p.Tinted(Color(1, 1, 1, 1)), tilt, kMargin);
}

void Fist(ArtPainter& p) {
    p.RoundRect(0.22f, 0.3f, 0.56f, 0.5f, 0.16f, kSkin, kOutline, 0.06f);
    for (int i = 0; i < 3; ++i)
        p.Line({0.36f + 0.14f * static_cast<float>(i), 0.32f}, {0.36f + 0.14f * static_cast<float>(i), 0.52f}, 0.035f,
               Hex(0xd99a6a));
    p.RoundRect(0.14f, 0.42f, 0.24f, 0.2f, 0.1f, kSkin, kOutline, 0.05f);
    p.RoundRect(0.3f, 0.78f, 0.4f, 0.14f, 0.04f, kRed, kOutline, 0.05f);
}

// Only when the hero figures cannot be read at all: a plain face, so the card is not blank.
void PlainHead(ArtPainter& p) {
    p.Circle({0.5f, 0.52f}, 0.36f, kSkin, kOutline, 0.05f);
    for (float x : {0.38f, 0.62f}) p.Circle({x, 0.52f}, 0.05f, kOutline);
    p.Arc({0.5f, 0.62f}, 0.07f, 0.11f, 110, 250, kOutline);
}

// A skin the figures have no head for is worn as the first head, so its card shows that one.
void Head(ArtPainter& p, int index) {
    const engine::FigureData* data = HeroData(WeaponType::Axe);  // the figure of the default, unarmed, hero
    if (DrawPart(p, data, fmt::format("head/head_{}", index), 0)) return;
    if (DrawPart(p, data, "head/head_0", 0)) return;
    PlainHead(p);
}

// A weapon the figure has no part for leaves the hero's hands empty: its card shows the fist.
void Weapon(ArtPainter& p, WeaponType kind, int index) {
    const float tilt = kind == WeaponType::Axe ? kAxeTilt : kGunTilt;
    if (DrawPart(p, HeroData(kind), fmt::format("weapon/weapon_{}", index), tilt)) return;
    Fist(p);
}

}  // namespace

void ArtTables::AddItems(std::vector<ArtEntry>& out) {
    for (int i = 0; i < ArtNames::kShopIconCount; ++i) {
        out.push_back({ArtNames::ShopIcon("gun", i), {1, 1}, [i](ArtPainter& p) { Weapon(p, WeaponType::Gun, i); }});
        out.push_back({ArtNames::ShopIcon("axe", i), {1, 1}, [i](ArtPainter& p) { Weapon(p, WeaponType::Axe, i); }});
        out.push_back({ArtNames::ShopIcon("head", i), {1, 1}, [i](ArtPainter& p) { Head(p, i); }});
        out.push_back({ArtNames::ShopIcon("none", i), {1, 1}, [](ArtPainter& p) { Fist(p); }});
    }
}
