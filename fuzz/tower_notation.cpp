// Tower notation: occupant entries "kind_quantity", floors "k_q,k_q", towers as lists of floors,
// the base items and the hidden item. Input lines are towers, '|' separates floors; the first
// line is the base item list and the second the hidden item.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/data/LevelDetailData.h"
#include "game/data/ObjectData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The entire input is also tried as one occupant entry, and then as one integer, before it is
    // cut into lines.
    ObjectData whole(text);
    auto strict = ObjectData::ParseInt(text);
    // The implication runs one way: where the strict reader accepts, the lenient one must give the
    // same number, while text the strict reader refuses is left unchecked.
    fuzzsupport::Require(!strict || ObjectData::ParseIntOrZero(text) == *strict, "strict and lenient integers agree");

    LevelDetailData d;
    size_t lineNo = 0;
    size_t start = 0;
    // With <= an empty last line is still visited: "a\n" has size 2, so start = 2 yields "". The
    // next start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (lineNo == 0) d.baseitem = std::string(line);
        else if (lineNo == 1) d.hiddenitem.item = std::string(line);
        else {
            auto& tower = d.tower.emplace_back();
            size_t fs = 0;
            // The same scheme per floor: "1_5||2_3" becomes "1_5", "" and "2_3", and an empty line
            // becomes a tower with one empty floor. These empties feed the checks on parsed towers
            // below.
            while (fs <= line.size()) {
                size_t fe = line.find('|', fs);
                if (fe == std::string_view::npos) fe = line.size();
                tower.emplace_back(line.substr(fs, fe - fs));
                fs = fe + 1;
            }
        }
        ++lineNo;
        start = end + 1;
    }
    d.hiddenitem.monsterRequire = 1;
    auto hidden = d.hiddenitem.Parse();
    if (hidden) {
        // type() and qty() are compared with Parse only when Parse accepts the item; a refused
        // item has no strict value to match.
        fuzzsupport::Require(d.hiddenitem.type() == static_cast<int32_t>(hidden->type) &&
                                 d.hiddenitem.qty() == hidden->qty,
                             "hidden item halves match its strict reading");
    }

    d.GenerateTower();
    // Empty spots, floors and towers vanish when parsed.
    for (const auto& t : d.towers()) {
        fuzzsupport::Require(!t.floors.empty(), "no empty tower survives parsing");
        for (const auto& f : t.floors) {
            fuzzsupport::Require(!f.objects.empty(), "no empty floor survives parsing");
            for (const auto& o : f.objects) fuzzsupport::Require(o.type != LevelObjectType::None, "no kind-0 occupant survives parsing");
        }
    }
    size_t towers = d.towers().size();
    // Parsing again from the same notation must replace the earlier result; appending to it would
    // double the count. Only the number of towers is compared.
    d.GenerateTower();
    fuzzsupport::Require(d.towers().size() == towers, "a second GenerateTower changes nothing");
    // This walks the raw notation in d.tower, not the parsed towers, so ParseFloor also meets the
    // empty floors that GenerateTower drops.
    for (const auto& tower : d.tower)
        for (const auto& floor : tower) (void)LevelDetailData::ParseFloor(floor);
    return 0;
}
