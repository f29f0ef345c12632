/*
 * Decodes the digits of an item id by position, falling back to 0 where they cannot be read.
 */
#include "game/data/ItemData.h"

#include <charconv>

int32_t ItemData::GetIntId(size_t position) const {
    if (position >= itemId.size()) return 0;
    char c = itemId[position];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

int32_t ItemData::Index() const {
    // Length decides the form: "115" has the one-digit index 5, "1203" reads "03" and gives 3.
    // Shorter ids have no index.
    if (itemId.size() == 3) return GetIntId(2);
    if (itemId.size() < 4) return 0;
    // Two-digit art index; anything after position 3 is not part of it.
    const char* first = itemId.data() + 2;
    const char* last = first + 2;
    if (*first == '+') ++first;
    int32_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last) return 0;
    return n;
}
