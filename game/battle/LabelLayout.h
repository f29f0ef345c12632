#pragma once
#include <span>
#include <vector>

// Where the numbers of one crowded room stand. Each number stays over its own occupant (its
// text box keeps covering the occupant's x), inside the room, clear of every other number, and
// is set no smaller than it must be: first every number is tried at its own size, with the ones
// that are in each other's way moved up or down a row (staggered) or slid sideways; only when no
// arrangement holds them all are the biggest ones set smaller, as little as the room needs.
//
// Pure geometry in the room's units (x right, y up), so it can be checked without a scene.
class LabelLayout {
public:
    struct Item {
        float anchorX = 0;     // the x the number belongs over (its occupant's, the hero's)
        float y = 0;           // the centre height it has when nothing is in its way
        float em = 1;          // its own text height
        float widthPerEm = 1;  // text width over text height (the same at every size)
    };
    struct Placed {
        float x = 0, y = 0;  // centre of the text box
        float em = 0;        // text height chosen
        float Width(const Item& it) const { return em * it.widthPerEm; }
    };
    struct Room {
        float left = 0, right = 0, bottom = 0, top = 0;
    };
    // Space kept between two numbers side by side (enough that two numbers never read as one)
    // and between two rows, and the least part of a number's box on each side of the x it
    // belongs over (so a number never stands wholly beside its occupant).
    static constexpr float kGapX = 0.25f;
    static constexpr float kGapY = 0.08f;
    static constexpr float kCover = 0.15f;

    // One result per item, in the same order. Only a room too small for its numbers even at a
    // tenth of their size gets overlapping numbers (each then simply over its anchor).
    static std::vector<Placed> Solve(std::span<const Item> items, const Room& room);

    // True when the placed boxes are apart by the gaps, inside the room and over their anchors.
    static bool Valid(std::span<const Item> items, std::span<const Placed> placed, const Room& room);
};
