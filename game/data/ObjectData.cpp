/*
 * Reads occupant entries such as "4_8" by splitting at the underscores and passing each piece
 * through the integer reader. A bad piece becomes 0 rather than an error.
 */
#include "game/data/ObjectData.h"

#include <charconv>

namespace {
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}
}  // namespace

std::optional<int32_t> ObjectData::ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        // from_chars takes a minus but no plus, so the plus is removed here. The digit test then
        // keeps "+-5" from being read as -5.
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // The whole text must be used and must fit: "12x" and "2147483648" are both refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

int32_t ObjectData::ParseIntOrZero(std::string_view text) { return ParseInt(text).value_or(0); }

ObjectData::ObjectData(std::string_view entry) {
    const auto sep = entry.find('_');
    if (sep == std::string_view::npos) return;  // one piece: kind 0, quantity 0
    std::string_view rest = entry.substr(sep + 1);
    const auto sep2 = rest.find('_');
    if (sep2 != std::string_view::npos) rest = rest.substr(0, sep2);
    type = static_cast<LevelObjectType>(ParseIntOrZero(entry.substr(0, sep)));
    qty = ParseIntOrZero(rest);
}
