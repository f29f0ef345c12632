/*
 * Reads a JSON level document into level records and writes single records back. Parse checks the
 * text and its top-level array, then hands each element to ReadRecord, which collects faults and
 * goes on where it can. Tower sizes are checked on the JSON before any floor string is copied. A
 * record can thus be present yet marked unusable, and Parse counts those that can make a level.
 */
#include "game/data/LevelDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace {
using nlohmann::json;

const char* TypeName(const json& j) {
    return j.type_name();
}

// Returns true only when out was written. An absent member and a refused one both give false, but
// only the refused one adds a fault, so a caller that must tell them apart checks contains first.
// The where prefix puts the member's path in the message.
bool ReadInt(const json& obj, const char* key, int32_t& out, std::vector<std::string>& faults,
             const char* where) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    const json& v = *it;
    // A number written with a fraction or exponent is stored as floating point, so 5.0 is refused
    // although its value is whole.
    if (!v.is_number_integer()) {
        faults.push_back(fmt::format("{}{} is {}, not an integer", where, key, TypeName(v)));
        return false;
    }
    // The parser stores non-negative integers as unsigned. Reading them as uint64_t keeps values
    // above the int64_t range from wrapping to negative and slipping past the limit.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            faults.push_back(fmt::format("{}{} {} does not fit a 32-bit integer", where, key, u));
            return false;
        }
        out = static_cast<int32_t>(u);
        return true;
    }
    const auto s = v.get<int64_t>();
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max()) {
        faults.push_back(fmt::format("{}{} {} does not fit a 32-bit integer", where, key, s));
        return false;
    }
    out = static_cast<int32_t>(s);
    return true;
}

// Same contract as ReadInt: false without a fault when absent, false with one when the type is
// wrong, and out untouched in both cases.
bool ReadString(const json& obj, const char* key, std::string& out,
                std::vector<std::string>& faults, const char* where) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_string()) {
        faults.push_back(fmt::format("{}{} is {}, not a string", where, key, TypeName(*it)));
        return false;
    }
    out = it->get<std::string>();
    return true;
}
// Which document bound the towers break, or empty. Counted on the JSON itself, before any of it
// is turned into towers.
std::string OverBound(const json& towers) {
    if (towers.size() > LevelDocument::kMaxTowers)
        return fmt::format("{} towers, more than {}", towers.size(), LevelDocument::kMaxTowers);
    size_t floorsInLevel = 0;
    for (size_t t = 0; t < towers.size(); ++t) {
        const json& tw = towers[t];
        // Towers that are not arrays, and floors that are not strings, are passed over here;
        // ReadRecord reports them when it copies the towers.
        if (!tw.is_array()) continue;
        if (tw.size() > LevelDocument::kMaxFloorsPerTower)
            return fmt::format("tower {} has {} floors, more than {}", t, tw.size(), LevelDocument::kMaxFloorsPerTower);
        floorsInLevel += tw.size();
        for (size_t f = 0; f < tw.size(); ++f) {
            if (!tw[f].is_string()) continue;
            const std::string& s = tw[f].get_ref<const std::string&>();
            // Counts written entries, one more than the commas: "1_5,2_9" has 2. Empty pieces and
            // kind 0 entries count too, although parsing may drop them later.
            size_t entries = s.empty() ? 0 : 1 + static_cast<size_t>(std::count(s.begin(), s.end(), ','));
            if (entries > LevelDocument::kMaxOccupantsPerFloor)
                return fmt::format("tower {} floor {} has {} occupants, more than {}", t, f, entries,
                                   LevelDocument::kMaxOccupantsPerFloor);
        }
    }
    // Needed beside the bound per tower: 7 towers of 40 floors each pass that one, yet make 280
    // floors, over 256.
    if (floorsInLevel > LevelDocument::kMaxFloorsPerLevel)
        return fmt::format("{} floors in all, more than {}", floorsInLevel, LevelDocument::kMaxFloorsPerLevel);
    return {};
}
}  // namespace

std::string LevelDocument::Position(std::string_view text, size_t byteOffset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byteOffset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("line {}, column {}", line, col);
}

// Always returns a record, filled as far as reading got, so the caller can keep one per array
// element. Faults go to the list; only a bad starting HP or a broken bound also sets unusable.
LevelData LevelDocument::ReadRecord(const json& j, std::vector<std::string>& faults) {
    LevelData d;
    if (!j.is_object()) {
        faults.push_back(fmt::format("record is {}, not an object", TypeName(j)));
        return d;
    }
    ReadInt(j, "level", d.level, faults, "");
    int32_t target = 0;
    // ReadInt alone cannot tell a missing target from a refused one, and only the missing one gets
    // this message.
    if (j.contains("target")) {
        if (ReadInt(j, "target", target, faults, "")) d.target = static_cast<LevelTarget>(target);
    } else {
        faults.push_back("missing member target");
    }
    ReadInt(j, "reward", d.reward, faults, "");

    auto dit = j.find("details");
    if (dit == j.end()) {
        faults.push_back("missing member details");
        return d;
    }
    if (!dit->is_object()) {
        faults.push_back(fmt::format("details is {}, not an object", TypeName(*dit)));
        return d;
    }
    const json& det = *dit;
    LevelDetailData& dd = d.details;
    // Every reason is added to the faults, but the record keeps just the first: with a negative
    // base and too many towers, unusable names the base.
    auto unusable = [&](std::string why) {
        faults.push_back("unusable: " + why);
        if (d.unusable.empty()) d.unusable = std::move(why);
    };
    // A refused base leaves dd.base at 0, which would pass for a real value, hence the explicit
    // mark. An absent base also stays 0 but remains usable.
    if (det.contains("base") && !ReadInt(det, "base", dd.base, faults, "details."))
        unusable(fmt::format("its starting HP details.base {} is not a 32-bit whole number", det["base"].dump()));
    else if (dd.base < 0)
        unusable(fmt::format("its starting HP details.base is {}, below 0", dd.base));
    ReadString(det, "baseitem", dd.baseitem, faults, "details.");
    ReadString(det, "lock", dd.lock, faults, "details.");

    if (auto hit = det.find("hiddenitem"); hit != det.end()) {
        if (!hit->is_object()) {
            faults.push_back(fmt::format("details.hiddenitem is {}, not an object", TypeName(*hit)));
        } else {
            ReadString(*hit, "item", dd.hiddenitem.item, faults, "details.hiddenitem.");
            ReadInt(*hit, "monsterRequire", dd.hiddenitem.monsterRequire, faults,
                    "details.hiddenitem.");
        }
    }

    auto tit = det.find("tower");
    if (tit == det.end()) {
        faults.push_back("missing member details.tower");
    } else if (!tit->is_array()) {
        faults.push_back(fmt::format("details.tower is {}, not an array", TypeName(*tit)));
    } else if (std::string over = OverBound(*tit); !over.empty()) {
        // Not read at all: a record this large would cost the game more than it can play.
        unusable(over);
    } else {
        for (size_t t = 0; t < tit->size(); ++t) {
            const json& tw = (*tit)[t];
            std::vector<std::string> floors;
            if (!tw.is_array()) {
                faults.push_back(fmt::format("details.tower[{}] is {}, not an array of strings", t,
                                             TypeName(tw)));
            } else {
                for (size_t f = 0; f < tw.size(); ++f) {
                    if (tw[f].is_string()) {
                        floors.push_back(tw[f].get<std::string>());
                    } else {
                        // Keep the floor's place so the floors above keep their numbers.
                        faults.push_back(fmt::format("details.tower[{}][{}] is {}, not a string", t,
                                                     f, TypeName(tw[f])));
                        floors.emplace_back();
                    }
                }
            }
            // Pushed even when the entry was not an array, as an empty tower, so the later towers
            // keep their document index.
            dd.tower.push_back(std::move(floors));
        }
    }
    return d;
}

// Fails as a whole only when the text is not JSON or its top level is not an array; readable then
// stays false and error is set. Faults inside records never stop the loop.
LevelDocument LevelDocument::Parse(std::string_view text) {
    LevelDocument doc;
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 while Position takes an offset from 0, so byte 5 becomes
        // offset 4. The test for 0 keeps the unsigned subtraction from wrapping.
        doc.error = fmt::format("not JSON at {} (byte {})", Position(text, e.byte ? e.byte - 1 : 0),
                                e.byte);
        return doc;
    } catch (const json::exception& e) {
        // A number too large for a double (1e400) is refused by its own exception type.
        doc.error = fmt::format("not JSON: {}", e.what());
        return doc;
    }
    if (!j.is_array()) {
        // Skips leading white space so that the reported position is that of the value itself.
        const size_t first = text.find_first_not_of(" \t\r\n");
        doc.error = fmt::format("not a level document at {}: {}, not an array of level records",
                                Position(text, first == std::string_view::npos ? 0 : first),
                                TypeName(j));
        return doc;
    }
    doc.readable = true;
    doc.levels.reserve(j.size());
    // Sized up front so that faults[i] exists for every record and lines up with levels[i], even
    // when nothing went wrong.
    doc.faults.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        doc.levels.push_back(ReadRecord(j[i], doc.faults[i]));
        const LevelData& read = doc.levels.back();
        // Adds 1 or 0. One tower entry is enough, even with no floors in it, since the floor
        // strings are not parsed here.
        doc.usableRecords += j[i].is_object() && !read.details.tower.empty() && read.unusable.empty();
    }
    return doc;
}

// Uses ordered_json because the plain json type sorts its members by name, while this one keeps
// the order of insertion; the order of the assignments below is therefore the order in the output.
// Reading faults and the unusable reason are not written.
nlohmann::ordered_json LevelDocument::ToJson(const LevelData& l, bool withReward) {
    nlohmann::ordered_json o;
    o["level"] = l.level;
    o["target"] = static_cast<int32_t>(l.target);
    nlohmann::ordered_json d;
    d["base"] = l.details.base;
    d["baseitem"] = l.details.baseitem;
    // A braced list of pairs that each start with a string becomes a JSON object, not an array of
    // arrays.
    d["hiddenitem"] = {{"item", l.details.hiddenitem.item},
                       {"monsterRequire", l.details.hiddenitem.monsterRequire}};
    d["lock"] = l.details.lock;
    d["tower"] = l.details.tower;
    o["details"] = std::move(d);
    // Main levels carry no reward member, so the caller decides; with withReward set, a reward of
    // 0 is written too.
    if (withReward) o["reward"] = l.reward;
    return o;
}
