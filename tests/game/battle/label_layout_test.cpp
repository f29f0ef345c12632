// Where the numbers of one room stand, checked on the geometry alone: a room the size of a
// floor's (room units), numbers as wide as the window's font makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/LabelLayout.h"

namespace {

using Item = LabelLayout::Item;
using Placed = LabelLayout::Placed;

// The room inside a floor's walls, less the margin the floor keeps.
constexpr LabelLayout::Room kRoom{-2.1f, 2.1f, -1.56f, 1.76f};
// Spots of a floor of three, and the height of an occupant's number above its head.
constexpr float kLeft = -0.5f, kMiddle = 0.55f, kRight = 1.6f;
constexpr float kHead = 0.34f, kTrap = -0.53f, kHero = 1.24f;
constexpr float kEm = 0.72f, kHeroEm = 1.0f;

// Width over height of a bold number of n characters with its outline.
float Wide(int chars) { return 0.7f * static_cast<float>(chars) + 0.18f; }

Item Number(float x, int chars, float y = kHead, float em = kEm) { return {x, y, em, Wide(chars)}; }

std::string Describe(const std::vector<Item>& items, const std::vector<Placed>& placed) {
    std::string s;
    for (size_t i = 0; i < placed.size(); ++i)
        s += "[x " + std::to_string(placed[i].x) + " y " + std::to_string(placed[i].y) + " em " +
             std::to_string(placed[i].em) + " w " + std::to_string(placed[i].Width(items[i])) + "] ";
    return s;
}

float SmallestEm(const std::vector<Placed>& placed) {
    float m = 1e9f;
    for (const Placed& p : placed) m = std::min(m, p.em);
    return m;
}

// Rooms that can hold every number at its own size: each keeps it, apart from the others,
// inside the room and over its own occupant.
TEST(LabelLayout, CrowdedRoomsKeepEveryNumberAtItsOwnSize) {
    struct Case {
        const char* what;
        std::vector<Item> items;
    };
    const std::vector<Case> cases = {
        {"three six-digit monsters", {Number(kLeft, 6), Number(kMiddle, 6), Number(kRight, 6)}},
        {"seven-digit pick-up between two five-digit monsters",
         {Number(kLeft, 2), Number(kMiddle, 5), Number(kRight, 7)}},
        {"a trap's number low among two long ones", {Number(kLeft, 5), Number(kMiddle, 6, kTrap), Number(kRight, 6)}},
        {"the hero's seven digits over two of his neighbours",
         {Number(-1.75f, 7, kHero, kEm), Number(kMiddle, 6), Number(kRight, 6)}},
        {"two five-digit numbers of a two-occupant floor", {Number(0.25f, 5), Number(1.5f, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Placed> placed = LabelLayout::Solve(c.items, kRoom);
        ASSERT_EQ(placed.size(), c.items.size());
        EXPECT_TRUE(LabelLayout::Valid(c.items, placed, kRoom)) << Describe(c.items, placed);
        for (size_t i = 0; i < placed.size(); ++i) EXPECT_FLOAT_EQ(placed[i].em, c.items[i].em) << Describe(c.items, placed);
    }
}

// Numbers with room enough stay where they are: no row is changed, nothing slides.
TEST(LabelLayout, NumbersWithRoomStayOverTheirOccupants) {
    const std::vector<std::vector<Item>> cases = {
        {Number(kMiddle, 4)},
        {Number(kLeft, 1), Number(kMiddle, 1), Number(kRight, 1)},
        {Number(-1.2f, 2, kHero, kHeroEm), Number(kMiddle, 3, kTrap)},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const std::vector<Placed> placed = LabelLayout::Solve(cases[c], kRoom);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].x, cases[c][i].anchorX, 1e-4f) << Describe(cases[c], placed);
            EXPECT_NEAR(placed[i].y, cases[c][i].y, 1e-4f) << Describe(cases[c], placed);
            EXPECT_FLOAT_EQ(placed[i].em, cases[c][i].em);
        }
    }
}

// Two long numbers at one height with room above: one of them goes up a row (a number moved
// down would hide the figures), and neither moves more than that one row.
TEST(LabelLayout, ANumberInTheWayGoesUpARow) {
    const std::vector<Item> items = {Number(kLeft, 6), Number(kRight, 6)};
    const std::vector<Placed> placed = LabelLayout::Solve(items, kRoom);
    ASSERT_TRUE(LabelLayout::Valid(items, placed, kRoom)) << Describe(items, placed);
    const float low = std::min(placed[0].y, placed[1].y), high = std::max(placed[0].y, placed[1].y);
    EXPECT_NEAR(low, kHead, 1e-4f) << Describe(items, placed);
    EXPECT_GT(high, kHead + kEm) << Describe(items, placed);
    EXPECT_LT(high, kHead + 2 * kEm) << Describe(items, placed);
}

// Two numbers side by side keep the order of their occupants and a clear space between them,
// so they never read as one number.
TEST(LabelLayout, NeighboursInARowKeepTheirOrderAndAGap) {
    const std::vector<Item> items = {Number(kRight, 4), Number(kLeft, 3)};
    const std::vector<Placed> placed = LabelLayout::Solve(items, kRoom);
    ASSERT_TRUE(LabelLayout::Valid(items, placed, kRoom)) << Describe(items, placed);
    ASSERT_NEAR(placed[0].y, placed[1].y, 1e-4f) << "they fit one row: " << Describe(items, placed);
    const float leftEdgeOfRight = placed[0].x - placed[0].Width(items[0]) / 2;
    const float rightEdgeOfLeft = placed[1].x + placed[1].Width(items[1]) / 2;
    EXPECT_GE(leftEdgeOfRight - rightEdgeOfLeft, LabelLayout::kGapX - 1e-3f) << Describe(items, placed);
}

// A room too small for its numbers at their own sizes: they are set smaller, but no smaller
// than an arrangement that is known to work (each number in a row of its own, stacked), and a
// short number that fits beside the others keeps its own size.
TEST(LabelLayout, TooCrowdedRoomsSetTheLongNumbersAsSmallAsNeededOnly) {
    const LabelLayout::Room shallow{-2.1f, 2.1f, -0.2f, 1.4f};
    struct Case {
        const char* what;
        std::vector<Item> items;
        float leastEm;  // the stacked arrangement's height
    };
    const float stackedThree = (1.6f - 2 * LabelLayout::kGapY) / 3;
    const std::vector<Case> cases = {
        {"three seven-digit numbers in a shallow room",
         {Number(kLeft, 7), Number(kMiddle, 7), Number(kRight, 7)},
         stackedThree},
        {"a number wider than the room", {Number(kMiddle, 9, 0.6f, 1.0f)}, 4.2f / Wide(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Placed> placed = LabelLayout::Solve(c.items, shallow);
        EXPECT_TRUE(LabelLayout::Valid(c.items, placed, shallow)) << Describe(c.items, placed);
        EXPECT_LT(SmallestEm(placed), c.items[0].em);
        EXPECT_GE(SmallestEm(placed), c.leastEm * 0.98f) << Describe(c.items, placed);
    }

    // A short number clear of the long one keeps its own size.
    const std::vector<Item> mixed = {Number(kMiddle, 9, 0.6f, 1.0f), Number(kRight, 1, -1.0f)};
    const std::vector<Placed> placed = LabelLayout::Solve(mixed, kRoom);
    EXPECT_TRUE(LabelLayout::Valid(mixed, placed, kRoom)) << Describe(mixed, placed);
    EXPECT_LT(placed[0].em, 1.0f);
    EXPECT_FLOAT_EQ(placed[1].em, kEm) << Describe(mixed, placed);
}

// What the check itself refuses: overlapping numbers, a number beside (not over) its occupant,
// a number past the wall.
TEST(LabelLayout, ValidRefusesOverlapsStrayNumbersAndWalls) {
    const std::vector<Item> two = {Number(kLeft, 3), Number(kMiddle, 3)};
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<Placed> placed;
        bool valid;
    };
    const float w3 = Wide(3) * kEm;
    const std::vector<Case> cases = {
        {"apart in one row", two, {{kLeft - 0.6f, kHead, kEm}, {kLeft - 0.6f + w3 + 0.3f, kHead, kEm}}, true},
        {"running together", two, {{kLeft, kHead, kEm}, {kMiddle, kHead, kEm}}, false},
        {"too close to read apart", two, {{kLeft - 0.6f, kHead, kEm}, {kLeft - 0.6f + w3 + 0.1f, kHead, kEm}}, false},
        {"stacked rows", two, {{kLeft, kHead, kEm}, {kMiddle, kHead + kEm + 0.1f, kEm}}, true},
        {"beside its occupant", {Number(kLeft, 3)}, {{kLeft + w3 / 2 + 0.05f, kHead, kEm}}, false},
        {"through the wall", {Number(kRight, 6)}, {{kRight, kHead, kEm}}, false},
        {"through the ceiling", {Number(kMiddle, 2)}, {{kMiddle, 1.6f, kEm}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LabelLayout::Valid(c.items, c.placed, kRoom), c.valid);
    }
}

TEST(LabelLayout, NoNumbersNoPlaces) { EXPECT_TRUE(LabelLayout::Solve({}, kRoom).empty()); }

}  // namespace
