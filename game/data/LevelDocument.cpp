#include "game/data/LevelDocument.h"

#include <fmt/format.h>

#include <limits>

namespace {
using nlohmann::json;

const char* TypeName(const json& j) {
    return j.type_name();
}

bool ReadInt(const json& obj, const char* key, int32_t& out, std::vector<std::string>& faults,
             const char* where) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    const json& v = *it;
    if (!v.is_number_integer()) {
        faults.push_back(fmt::format("{}{} is {}, not an integer", where, key, TypeName(v)));
        return false;
    }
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

LevelData LevelDocument::ReadRecord(const json& j, std::vector<std::string>& faults) {
    LevelData d;
    if (!j.is_object()) {
        faults.push_back(fmt::format("record is {}, not an object", TypeName(j)));
        return d;
    }
    ReadInt(j, "level", d.level, faults, "");
    int32_t target = 0;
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
    ReadInt(det, "base", dd.base, faults, "details.");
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
            dd.tower.push_back(std::move(floors));
        }
    }
    return d;
}

LevelDocument LevelDocument::Parse(std::string_view text) {
    LevelDocument doc;
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        doc.error = fmt::format("not JSON at {} (byte {})", Position(text, e.byte ? e.byte - 1 : 0),
                                e.byte);
        return doc;
    } catch (const json::exception& e) {
        // A number too large for a double (1e400) is refused by its own exception type.
        doc.error = fmt::format("not JSON: {}", e.what());
        return doc;
    }
    if (!j.is_array()) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        doc.error = fmt::format("not a level document at {}: {}, not an array of level records",
                                Position(text, first == std::string_view::npos ? 0 : first),
                                TypeName(j));
        return doc;
    }
    doc.readable = true;
    doc.levels.reserve(j.size());
    doc.faults.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        doc.levels.push_back(ReadRecord(j[i], doc.faults[i]));
        doc.usableRecords += j[i].is_object() && !doc.levels.back().details.tower.empty();
    }
    return doc;
}

nlohmann::ordered_json LevelDocument::ToJson(const LevelData& l, bool withReward) {
    nlohmann::ordered_json o;
    o["level"] = l.level;
    o["target"] = static_cast<int32_t>(l.target);
    nlohmann::ordered_json d;
    d["base"] = l.details.base;
    d["baseitem"] = l.details.baseitem;
    d["hiddenitem"] = {{"item", l.details.hiddenitem.item},
                       {"monsterRequire", l.details.hiddenitem.monsterRequire}};
    d["lock"] = l.details.lock;
    d["tower"] = l.details.tower;
    o["details"] = std::move(d);
    if (withReward) o["reward"] = l.reward;
    return o;
}
