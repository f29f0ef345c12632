/*
 * Turns the profile into JSON and back, and keeps the list of what is worn, with entries made on
 * the first get or set of a category. ToJson and FromJson must agree on member names and types,
 * and SameStored decides whether a change is noticed, so a new stored field has to be added to all
 * three.
 */
#include "game/profile/PlayerData.h"

#include <cstdint>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Compat.h"
#include "game/data/JsonFields.h"

// The category's number followed by two zeros: 2 gives "200".
std::string PlayerData::DefaultId(ItemType category) { return fmt::format("{0}00", static_cast<int32_t>(category)); }

::EquippedItem* PlayerData::FindCategory(ItemType category) {
    // The first match wins, so a second entry for the same category, which a stored document may
    // hold, is not reached. The returned pointer is good only until equippedItems grows.
    for (auto& e : equippedItems)
        if (e.type == category) return &e;
    return nullptr;
}

std::string PlayerData::GetEquippedItemByCategory(ItemType category) {
    if (auto* e = FindCategory(category)) return e->id;
    // Asking changes the record: the added entry makes SameStored return false against an earlier
    // copy, so a mere query can lead to a save.
    equippedItems.emplace_back(category, DefaultId(category));
    return equippedItems.back().id;
}

void PlayerData::SetEquippedItemByCategory(ItemType category, const std::string& itemId) {
    if (auto* e = FindCategory(category)) {
        e->id = itemId;
        return;
    }
    equippedItems.emplace_back(category, itemId);
}

void PlayerData::UnequipItemByCategory(ItemType category) {
    if (auto* e = FindCategory(category)) e->id = DefaultId(category);
}

bool PlayerData::SameStored(const PlayerData& o) const {
    // Lists are compared in order, so the same items in another order count as a change, just as
    // their written arrays would differ.
    return level == o.level && gold == o.gold && items == o.items && equippedItems == o.equippedItems &&
           punchLevel == o.punchLevel && punchTutorial == o.punchTutorial && music == o.music && sound == o.sound &&
           vibrations == o.vibrations &&
           engine::BitCast<uint64_t>(luckyWheelTimestamp) == engine::BitCast<uint64_t>(o.luckyWheelTimestamp) &&
           dayWeaponAds == o.dayWeaponAds && countWeaponAds == o.countWeaponAds;
}

std::string PlayerData::ToJson() const {
    // The ordered type keeps members in the order they are added; the library's default type would
    // sort them by name.
    nlohmann::ordered_json doc;
    doc["level"] = level;
    doc["gold"] = gold;
    doc["items"] = items;
    // Made an array from the start: an empty list is then written as [] and not as null, which
    // FromJson would report.
    auto eq = nlohmann::ordered_json::array();
    for (auto& e : equippedItems) {
        nlohmann::ordered_json o;
        // Stored as a number, so renumbering the enum would change what existing profiles mean.
        o["type"] = static_cast<int32_t>(e.type);
        o["id"] = e.id;
        eq.push_back(std::move(o));
    }
    doc["equippedItems"] = std::move(eq);
    doc["punchLevel"] = punchLevel;
    doc["punchTutorial"] = punchTutorial;
    doc["music"] = music;
    doc["sound"] = sound;
    doc["vibrations"] = vibrations;
    // Always written as a number with a fraction, even when whole.
    doc["luckyWheelTimestamp"] = luckyWheelTimestamp;
    doc["dayWeaponAds"] = dayWeaponAds;
    doc["countWeaponAds"] = countWeaponAds;
    return doc.dump();
}

bool PlayerData::FromJson(const std::string& text, PlayerData& out, std::vector<std::string>& problems) {
    using JsonFields::Json;
    Json doc;
    std::string error;
    if (!JsonFields::Parse(text, doc, error)) {
        problems.push_back(error);
        return false;
    }
    if (!doc.is_object()) {
        problems.push_back(std::string("the document is ") + doc.type_name() + ", expected an object");
        return false;
    }
    // Filled apart from out, which stays untouched on the early returns above.
    PlayerData p;
    JsonFields::Errors& errs = problems;
    JsonFields::Int32(doc, "level", p.level, errs);
    JsonFields::Int32(doc, "gold", p.gold, errs);
    if (auto it = doc.find("items"); it != doc.end()) {
        if (!it->is_array()) {
            errs.push_back(JsonFields::Describe("items", "an array", *it));
        } else {
            for (auto& v : *it) {
                // A bad element is left out and the others are kept: ["a", 5, "b"] gives "a" and
                // "b" and one problem.
                if (v.is_string()) p.items.push_back(v.get<std::string>());
                else errs.push_back(JsonFields::Describe("items[]", "a string", v));
            }
        }
    }
    if (auto it = doc.find("equippedItems"); it != doc.end()) {
        if (!it->is_array()) {
            errs.push_back(JsonFields::Describe("equippedItems", "an array", *it));
        } else {
            for (auto& v : *it) {
                if (!v.is_object()) {
                    errs.push_back(JsonFields::Describe("equippedItems[]", "an object", v));
                    continue;
                }
                ::EquippedItem e;
                // The readers report by adding to errs. An entry is kept only when the count has
                // not moved: with 2 before and 3 after it is dropped whole, not stored half read.
                auto before = errs.size();
                JsonFields::EnumCode(v, "type", e.type, errs);
                JsonFields::String(v, "id", e.id, errs);
                if (errs.size() == before) p.equippedItems.push_back(std::move(e));
            }
        }
    }
    JsonFields::Int32(doc, "punchLevel", p.punchLevel, errs);
    JsonFields::Bool(doc, "punchTutorial", p.punchTutorial, errs);
    JsonFields::Bool(doc, "music", p.music, errs);
    JsonFields::Bool(doc, "sound", p.sound, errs);
    JsonFields::Bool(doc, "vibrations", p.vibrations, errs);
    JsonFields::Double(doc, "luckyWheelTimestamp", p.luckyWheelTimestamp, errs);
    JsonFields::Int32(doc, "dayWeaponAds", p.dayWeaponAds, errs);
    JsonFields::Int32(doc, "countWeaponAds", p.countWeaponAds, errs);
    out = std::move(p);
    return true;
}
