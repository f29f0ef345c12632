/*
 * Turns the text of the remote configuration's documents into typed records, or into one number.
 * Work happens on local values: the text is parsed, its top-level type checked, the members read
 * with their faults collected, and the result handed to out as the last step, so a failed read
 * changes nothing but error. The two list documents share one array reader; the ad settings are a
 * single object and are read directly.
 */
#include "game/data/ConfigDocuments.h"

#include <charconv>

#include "game/data/JsonFields.h"

namespace {
using JsonFields::Json;

// Reads an array of objects into out, calling readOne once per entry to fill a default-constructed
// Record. The first bad entry refuses the whole document, since a list with gaps would shift the
// positions of the later records.
template <class Record, class ReadOne>
bool ParseArray(const std::string& text, std::vector<Record>& out, std::string& error, ReadOne readOne) {
    Json doc;
    if (!JsonFields::Parse(text, doc, error)) return false;
    if (!doc.is_array()) {
        error = std::string("the document is ") + doc.type_name() + ", expected an array";
        return false;
    }
    std::vector<Record> records;
    records.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        if (!e.is_object()) {
            error = "entry " + std::to_string(i) + " is " + e.type_name() + ", expected an object";
            return false;
        }
        // Fresh for each entry, so the message names all the bad members of this entry and none of
        // another.
        JsonFields::Errors errors;
        Record r;
        readOne(e, r, errors);
        if (!errors.empty()) {
            error = "entry " + std::to_string(i) + ": " + JsonFields::Join(errors);
            return false;
        }
        records.push_back(std::move(r));
    }
    out = std::move(records);
    return true;
}
}  // namespace

// Absent members keep the ItemData defaults: an entry {} becomes an item with an empty id,
// costType Video and value 0.
bool ConfigDocuments::ParseItems(const std::string& text, std::vector<ItemData>& out, std::string& error) {
    return ParseArray<ItemData>(text, out, error, [](const Json& e, ItemData& r, JsonFields::Errors& errs) {
        JsonFields::String(e, "itemId", r.itemId, errs);
        JsonFields::EnumCode(e, "costType", r.costType, errs);
        JsonFields::Int32(e, "value", r.value, errs);
    });
}

bool ConfigDocuments::ParseLuckyWheel(const std::string& text, std::vector<LuckyWheelReward>& out,
                                      std::string& error) {
    // ParseArray replaces its target as soon as the entries are read, before the slots are
    // counted. Reading into a local list keeps out intact when the count is wrong.
    std::vector<LuckyWheelReward> slots;
    bool ok = ParseArray<LuckyWheelReward>(text, slots, error,
                                           [](const Json& e, LuckyWheelReward& r, JsonFields::Errors& errs) {
                                               JsonFields::EnumCode(e, "type", r.type, errs);
                                               JsonFields::String(e, "value", r.value, errs);
                                               JsonFields::Int32(e, "rate", r.rate, errs);
                                           });
    if (!ok) return false;
    if (static_cast<int>(slots.size()) != kLuckyWheelSlots) {
        error = "the wheel has " + std::to_string(kLuckyWheelSlots) + " slots, the document has " +
                std::to_string(slots.size()) + " entries";
        return false;
    }
    out = std::move(slots);
    return true;
}

bool ConfigDocuments::ParseAdsConfig(const std::string& text, AdsConfig& out, std::string& error) {
    Json doc;
    if (!JsonFields::Parse(text, doc, error)) return false;
    if (!doc.is_object()) {
        error = std::string("the document is ") + doc.type_name() + ", expected an object";
        return false;
    }
    // Starts from the zero defaults, not from what out held, so a member absent from the document
    // ends up 0.
    AdsConfig c;
    JsonFields::Errors errs;
    JsonFields::Int32(doc, "level", c.level, errs);
    JsonFields::Int32(doc, "time", c.time, errs);
    JsonFields::Int32(doc, "towerCount", c.towerCount, errs);
    JsonFields::Int32(doc, "weaponAdsPercent", c.weaponAdsPercent, errs);
    JsonFields::Int32(doc, "weaponAdsLevel", c.weaponAdsLevel, errs);
    JsonFields::Int32(doc, "weaponAdsCount", c.weaponAdsCount, errs);
    if (!errs.empty()) {
        error = JsonFields::Join(errs);
        return false;
    }
    out = c;
    return true;
}

bool ConfigDocuments::ParseWholeNumber(const std::string& text, int32_t& out, std::string& error) {
    const char* ws = " \t\r\n";
    auto b = text.find_first_not_of(ws);
    if (b == std::string::npos) {
        error = "the value is empty";
        return false;
    }
    // One past the last character that is not white space: " 42 " gives b = 1 and e = 3.
    auto e = text.find_last_not_of(ws) + 1;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    int32_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // Requires the number to reach the end of the trimmed text: "12a" stops at the a and is
    // refused, as are "1.5" and a value outside 32 bits.
    if (ec != std::errc() || end != last || first == last) {
        error = "\"" + text.substr(b, e - b) + "\" is not a whole number";
        return false;
    }
    out = n;
    return true;
}
