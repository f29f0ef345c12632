/*
 * Builds the detached objects that a level is copied from, giving them their shapes, figures,
 * labels, bodies and colliders and wiring the handles their components use. Build works from the
 * inside out: the occupant and hero exist before the floor that refers to them, and the floor and
 * roof before the tower. Floors, roofs and the tower share one geometry, with a floor's origin at
 * the centre of its slot, so the picture, the colliders and Tower's slot spacing must change
 * together.
 */
#include "game/battle/templates/BattleTemplates.h"

#include "engine/figure/BoneFollower.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/Boss.h"
#include "game/battle/Floor.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/battle/templates/BattleShape.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Color kStone = Color::Hex(0xaaa4bd);
constexpr Color kStoneDark = Color::Hex(0x7b7592);
constexpr Color kRoom = Color::Hex(0x54476a);
constexpr Color kRoomDark = Color::Hex(0x3e3252);
constexpr Color kOutline = Color::Hex(0x2a1f38);
constexpr Color kRoofRed = Color::Hex(0xd9483b);
constexpr Color kGold = Color::Hex(0xffc52e);

GameObject* Child(GameObject* parent, const char* name, Vec2 pos = {}, float z = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLocalPosition(pos);
    go->localZ = z;
    return go;
}

BattleShape* Shape(GameObject* go, Vec2 size, Color fill, int order, float corner = 0.15f) {
    auto* s = go->AddComponent<BattleShape>();
    s->size = size;
    s->fill = fill;
    s->outline = kOutline;
    s->corner = corner;
    s->sortingOrder = order;
    return s;
}

// When the library has no data under this name the figure is still added and returned, only
// without data, so the handles set from it stay filled.
engine::Figure* AddFigure(GameObject* go, const char* dataName, int order) {
    auto* f = go->AddComponent<engine::Figure>();
    f->sortingOrder = order;
    if (const engine::FigureData* d = engine::FigureLibrary::Get(dataName)) {
        f->SetData(d);
        f->Initialize(true);
    }
    return f;
}

BattleLabel* Label(GameObject* go, float size, int order) {
    auto* l = go->AddComponent<BattleLabel>();
    l->size = size;
    l->sortingOrder = order;
    return l;
}

// Floors and roofs: bodies that only move straight up and down, fall fast and do not spring back,
// so a stack stands still in its slots and closes up within half a second when a floor goes.
engine::Rigidbody2D* StackBody(GameObject* go) {
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
    rb->SetMass(1);
    rb->SetGravityScale(BattleTemplates::kStackGravityScale);
    rb->SetConstraints(engine::RigidbodyConstraints2D::FreezePositionX | engine::RigidbodyConstraints2D::FreezeRotation);
    return rb;
}

// The size is the full width and height, as Tower::PlaceGround relies on when it halves size.y to
// find the ground's top.
engine::BoxCollider2D* StackCollider(GameObject* go, Vec2 size, Vec2 offset = {}) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->size = size;
    c->offset = offset;
    c->friction = 0;
    c->bounciness = 0;
    return c;
}

// The stone room: walls, a dark inside, a floor slab.
void FloorBody(GameObject* root, bool hero) {
    auto* wall = Shape(root, {BattleTemplates::kFloorWidth, BattleTemplates::kFloorHeight}, kStone, 0, 0.12f);
    wall->shade = kStoneDark.WithAlpha(0.45f);
    // The room is 4.3 by 3.42 and centred at 0.1, so it runs from -1.61 to 1.81 inside walls that
    // run from -2.16 to 2.16. That leaves 0.35 of stone above and at each side, and 0.55 below as
    // the slab.
    GameObject* room = Child(root, "Room", {0, BattleTemplates::kRoomCentreY});
    auto* r = Shape(room, {2 * BattleTemplates::kRoomHalfWidth, 2 * BattleTemplates::kRoomHalfHeight},
                    hero ? Color::Hex(0x4a5f8a) : kRoom, 1, 0.3f);
    r->shade = kRoomDark.WithAlpha(0.6f);
    r->outlineWidth = 0.05f;
}

}  // namespace

std::shared_ptr<BattleTemplates> BattleTemplates::Build() {
    BattleAssets::LoadDefaults();
    auto set = std::make_shared<BattleTemplates>();

    // --- hit flash
    auto hitRoot = GameObject::CreateDetached("HitFx");
    {
        GameObject* star = Child(hitRoot.get(), "Star");
        auto* s = Shape(star, {1, 1}, kGold, 40);
        std::vector<Vec2> pts;
        // Ten corners 36 degrees apart, even ones at radius 0.9 and odd ones at 0.35, make five
        // tips; the first points along +x.
        for (int i = 0; i < 10; ++i) {
            float a = static_cast<float>(i) * 36.0f * engine::kDeg2Rad;
            float rad = i % 2 ? 0.35f : 0.9f;
            pts.push_back({rad * std::cos(a), rad * std::sin(a)});
        }
        s->points = pts;
    }
    set->hit = hitRoot.get();
    set->owned.push_back(hitRoot);
    // A hit template that is already set stays; this flash only fills an empty place.
    if (!BattleAssets::hitTemplate) BattleAssets::hitTemplate = hitRoot.get();

    // --- occupant
    auto occRoot = GameObject::CreateDetached("Occupant");
    {
        auto* occ = occRoot->AddComponent<ObjectGame>();
        GameObject* fig = Child(occRoot.get(), "Figure");
        occ->ske = AddFigure(fig, "enemy_goblin", 10);
        GameObject* label = Child(occRoot.get(), "Qty", {0, kOccupantLabelY}, -0.1f);
        occ->txtQty = Label(label, 1.0f, 30);
        // Sits at the same place and order as Qty, and draws nothing while its text is empty.
        GameObject* mark = Child(occRoot.get(), "NextMark", {0, kOccupantLabelY}, -0.1f);
        occ->nextMark = Label(mark, 1.0f, 30);
        GameObject* sprite = Child(occRoot.get(), "Sprite");
        occ->sr = Shape(sprite, {1, 1}, Color::Hex(0xffffff), 9);
        GameObject* ads = Child(occRoot.get(), "AdsIcon", {0.9f, 2.2f}, -0.2f);
        Shape(ads, {0.9f, 0.7f}, Color::Hex(0xf0473c), 31, 0.2f);
        ads->SetActive(false);
        occ->adsIcon = ads;
    }
    set->occupant = occRoot->GetComponent<ObjectGame>();
    set->owned.push_back(occRoot);

    // --- hero
    auto heroRoot = GameObject::CreateDetached("Hero");
    {
        auto* p = heroRoot->AddComponent<Player>();
        GameObject* fig = Child(heroRoot.get(), "Figure");
        p->skeleton = AddFigure(fig, "hero_none", 20);
        GameObject* label = Child(heroRoot.get(), "Hp", {0, kHeroLabelY}, -0.1f);
        p->txtHp = Label(label, 1.0f, 32);
        // The hero is picked up by this box, and must not push: a trigger on a kinematic body of
        // his own, so it neither becomes part of the floor he stands on nor shoves the floors he
        // passes (or, scaled up for the duel, the tower he stands in front of).
        auto* body = heroRoot->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        body->SetGravityScale(0);
        auto* c = heroRoot->AddComponent<engine::BoxCollider2D>();
        c->size = {1.8f, 2.8f};
        // An offset of half the height makes the box run from 0 to 2.8, standing on the hero's
        // origin at his feet.
        c->offset = {0, 1.4f};
        c->isTrigger = true;
        p->col = c;
    }
    set->hero = heroRoot->GetComponent<Player>();
    set->owned.push_back(heroRoot);

    // --- floor
    auto floorRoot = GameObject::CreateDetached("Floor");
    {
        auto* f = floorRoot->AddComponent<Floor>();
        FloorBody(floorRoot.get(), false);
        GameObject* skin = Child(floorRoot.get(), "Figure", {0, 0}, 0.05f);
        // The break pieces fly in front of the wall they come from.
        f->skeleton = AddFigure(skin, "floor", 5);
        f->rg = StackBody(floorRoot.get());
        // The collider is as high as Tower's slot step, 2 * 2.16 = 4.32, so stacked floors touch
        // without a gap or overlap. Changing one number without the other makes new floors overlap
        // or drop before they rest.
        f->col = StackCollider(floorRoot.get(), {kFloorWidth, kFloorHeight});
        GameObject* h1 = Child(floorRoot.get(), "Highlight", {}, -0.05f);
        // The orders set the layers: wall 0, room 1, Highlight2 2, this one 3, then occupants at
        // 10 and the hero at 20.
        auto* hs = Shape(h1, {kFloorWidth + 0.2f, kFloorHeight + 0.1f}, Color(1, 0.95f, 0.4f, 0.35f), 3);
        hs->outline = Color::Hex(0xffe14a);
        hs->outlineWidth = 0.22f;
        h1->SetActive(false);
        f->highlight = h1;
        GameObject* h2 = Child(floorRoot.get(), "Highlight2", {}, -0.04f);
        auto* hs2 = Shape(h2, {kFloorWidth + 0.1f, kFloorHeight}, Color(1, 1, 1, 0.12f), 2);
        hs2->outline = Color(1, 1, 1, 0.8f);
        hs2->outlineWidth = 0.12f;
        h2->SetActive(false);
        f->highlight2 = h2;
        GameObject* lock = Child(floorRoot.get(), "LockDoor", {0, -0.2f}, -0.3f);
        // Order 25 puts the door above the figures at 10 and 20 but below the numbers at 30 and
        // 32.
        auto* door = Shape(lock, {kFloorWidth - 0.8f, kFloorHeight - 1.0f}, Color::Hex(0x7d4522), 25, 0.2f);
        door->shade = Color::Hex(0x5a3118).WithAlpha(0.6f);
        GameObject* lockFig = Child(lock, "Figure", {}, -0.05f);
        AddFigure(lockFig, "lock", 26);
        lock->SetActive(false);
        f->lockDoor = lock;
        // Spots: the hero arrives from the left, so the first occupant met stands leftmost.
        const float groundY = -kFloorHeight / 2 + 0.45f;
        // The spots are 1.15 apart, with Spot0 furthest right, and the hero's spot at -1.75
        // continues the same step. They lie within the room's half width of 2.15.
        const float xs[3] = {1.7f, 0.55f, -0.6f};
        for (int i = 0; i < 3; ++i) {
            GameObject* spot = Child(floorRoot.get(), i == 0 ? "Spot0" : i == 1 ? "Spot1" : "Spot2", {xs[i], groundY});
            f->spawnpoints.emplace_back(spot);
        }
        f->playerSpawnpoint = Child(floorRoot.get(), "HeroSpot", {-1.75f, groundY});
        GameObject* native = Child(floorRoot.get(), "NativeAds", {0, 0.3f}, -0.2f);
        Shape(native, {3.4f, 1.6f}, Color::Hex(0xfff4d6), 24, 0.2f);
        native->SetActive(false);
        f->nativeAds = native;
        // These handles point at templates made earlier in Build, so moving the floor block above
        // them would store empty ones.
        f->objectTemplate = set->occupant;
        f->playerTemplate = set->hero;
    }
    set->floor = floorRoot->GetComponent<Floor>();
    set->owned.push_back(floorRoot);

    // --- roof
    auto roofRoot = GameObject::CreateDetached("Roof");
    {
        auto* r = roofRoot->AddComponent<Floor>();
        r->isRoof = true;
        auto* s = Shape(roofRoot.get(), {1, 1}, kRoofRed, 0);
        const float w = kRoofHalfWidth;
        // The roof's origin is the centre of the slot it takes, so its lower edge is at -2.16, the
        // top of the floor below. The peak then reaches 0.84 and the flag 2.04, which kRoofRise
        // repeats.
        const float base = -kFloorHeight / 2;
        s->points = {{-w, base}, {w, base}, {0.6f, base + 2.6f}, {0, base + 3.0f}, {-0.6f, base + 2.6f}};
        GameObject* flag = Child(roofRoot.get(), "Flag", {0, base + 3.0f});
        auto* fs = Shape(flag, {1, 1}, kGold, 1);
        fs->points = {{0, 0}, {0, 1.2f}, {0.9f, 0.95f}, {0, 0.7f}};
        GameObject* fig = Child(roofRoot.get(), "Figure", {}, 0.05f);
        r->skeleton = AddFigure(fig, "roof", 5);
        r->rg = StackBody(roofRoot.get());
        // An offset of half the collider's height puts its underside exactly on base, where the
        // roof meets the top floor. It is as wide as a floor, though the drawn eaves reach 2.9 to
        // each side.
        r->col = StackCollider(roofRoot.get(), {kFloorWidth, 2.0f}, {0, base + 1.0f});
    }
    set->roof = roofRoot->GetComponent<Floor>();
    set->owned.push_back(roofRoot);

    // --- tower
    auto towerRoot = GameObject::CreateDetached("Tower");
    {
        auto* t = towerRoot->AddComponent<Tower>();
        t->floorTemplate = set->floor;
        t->roofTemplate = set->roof;
        // With startPosY at -6.5 the foot runs from -8.66, the bottom of slot 0, to -9.36, the
        // depth kFootDepth gives.
        GameObject* foot = Child(towerRoot.get(), "Foot", {0, t->startPosY - kFloorHeight / 2 - 0.35f}, 0.1f);
        Shape(foot, {kFloorWidth + 0.6f, 0.7f}, kStoneDark, -2, 0.1f);
        // The ground the stack rests on (the tower puts it just under slot 0).
        GameObject* groundGo = Child(towerRoot.get(), "Ground");
        // No body is added here, so the ground does not fall; Tower::PlaceGround puts its centre
        // at -9.16 to bring its top to -8.66.
        t->ground = StackCollider(groundGo, {kFloorWidth + 0.6f, 1.0f});
        auto* trig = towerRoot->AddComponent<engine::BoxCollider2D>();
        trig->isTrigger = true;
        // Three units wide, it lies well inside the walls, and from -9 to 21 it covers even a
        // sixth floor, whose top is at 17.26.
        trig->size = {kFloorWidth * 0.6f, 30};
        trig->offset = {0, 6};
        // Off until InitBlankTower switches it on; OnSpawn switches it off again.
        trig->SetEnabled(false);
        t->trigger = trig;
    }
    set->tower = towerRoot->GetComponent<Tower>();
    set->owned.push_back(towerRoot);

    // --- giant boss
    auto bossRoot = GameObject::CreateDetached("Boss");
    {
        auto* b = bossRoot->AddComponent<Boss>();
        b->isBoss = true;
        GameObject* fig = Child(bossRoot.get(), "Figure");
        // Only the figure is enlarged; the label and collider are placed in the boss's own
        // unscaled units.
        fig->SetLocalScale(3.5f);
        b->ske = AddFigure(fig, "enemy_orc", 12);
        GameObject* label = Child(bossRoot.get(), "Qty", {0, 10.5f}, -0.1f);
        b->txtQty = Label(label, 1.6f, 33);
        auto* body = bossRoot->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        // The knock-away is one push of `speed` on a light body that no gravity pulls down:
        // about 55 units a second, so that in its flight (0.2 s a wreck tower, then the 0.8 s
        // fall) it passes every wreck tower at this tower distance.
        body->SetGravityScale(0);
        body->SetMass(0.0015f);
        body->SetFreezeRotation(true);
        b->body = body;
        auto* c = bossRoot->AddComponent<engine::CircleCollider2D>();
        c->offset = {0, 4};
        c->radius = 2.5f;
        c->isTrigger = true;  // flies through the floors, meets only the towers' triggers
        GameObject* follow = Child(bossRoot.get(), "Follow");
        auto* bf = follow->AddComponent<engine::BoneFollower>();
        bf->figure = b->ske;
        b->boneFollow = bf;
    }
    set->boss = bossRoot->GetComponent<Boss>();
    set->owned.push_back(bossRoot);
    return set;
}
