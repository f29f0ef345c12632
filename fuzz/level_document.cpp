// Level documents ("Level", "LevelChallenge"): the reader, the tower parse of every record, the
// checker and solver that the level tool runs on them, and the written form read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/data/LevelDocument.h"
#include "tools/levels/LevelChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelDocument doc = LevelDocument::Parse(text);
    if (!doc.readable) {
        fuzzsupport::Require(!doc.error.empty(), "an unreadable document says why");
        fuzzsupport::Require(doc.levels.empty(), "an unreadable document has no levels");
        return 0;
    }
    fuzzsupport::Require(doc.faults.size() == doc.levels.size(), "one fault list per record");
    for (const auto& l : doc.levels) l.details.GenerateTower();

    // The structural checks run on every record. The solver's search grows exponentially with
    // the occupants and is bounded only by its state limit (an unwinnable 14-occupant level takes
    // about a second without sanitizers), so only small documents are solved here: the fuzzer
    // looks for faults, not for slow but bounded searches.
    size_t occupants = 0;
    for (const auto& l : doc.levels) {
        for (bool challenge : {false, true}) (void)levels::LevelChecker::StructuralFaults(l, challenge);
        for (const auto& t : l.details.towers())
            for (const auto& f : t.floors) occupants += f.objects.size();
        occupants += l.details.baseItems().size();
    }
    if (occupants <= 8) {
        for (bool challenge : {false, true}) {
            auto reports = levels::LevelChecker::CheckDocument(doc, challenge);
            fuzzsupport::Require(reports.size() == doc.levels.size(), "one report per record");
            for (const auto& r : reports) {
                (void)levels::LevelChecker::FormatLine(r);
                (void)levels::LevelChecker::FormatJson(r);
            }
        }
    }

    // What the tools write must read back as the same records.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& l : doc.levels) out.push_back(LevelDocument::ToJson(l, true));
    std::string written = out.dump();
    LevelDocument again = LevelDocument::Parse(written);
    fuzzsupport::Require(again.readable, "a written document reads back");
    fuzzsupport::Require(again.levels.size() == doc.levels.size(), "a written document keeps every record");
    for (size_t i = 0; i < doc.levels.size(); ++i) {
        const auto& a = doc.levels[i];
        const auto& b = again.levels[i];
        // A negative starting HP is written as it is and stays unusable; a refused one and an
        // over-bound record's towers were never read, so they are written at their defaults.
        if (a.unusable.find("below 0") == std::string::npos)
            fuzzsupport::Require(again.faults[i].empty(), "a written record reads back without faults");
        else
            fuzzsupport::Require(b.unusable == a.unusable, "an unusable starting HP stays unusable when written");
        fuzzsupport::Require(a.level == b.level && a.target == b.target && a.reward == b.reward &&
                                 a.details.base == b.details.base && a.details.tower == b.details.tower &&
                                 a.details.baseitem == b.details.baseitem && a.details.lock == b.details.lock &&
                                 a.details.hiddenitem.item == b.details.hiddenitem.item &&
                                 a.details.hiddenitem.monsterRequire == b.details.hiddenitem.monsterRequire,
                             "a written record reads back unchanged");
    }
    return 0;
}
