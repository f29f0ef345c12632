// Inputs that once broke a reader, found by fuzzing or by the bad-input runs; each stays here so
// that the fault cannot come back unseen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "game/data/LevelDocument.h"
#include "game/foundation/Language.h"

namespace {

struct LanguageInput : ::testing::Test {
    void SetUp() override {
        engine::EngineOptions o;
        o.device = std::make_shared<headless::HeadlessDevice>();
        eng = std::make_unique<engine::Engine>(o);
        Language::Reset();
    }
    void TearDown() override {
        eng.reset();
        Language::Reset();
    }
    std::unique_ptr<engine::Engine> eng;
};

// Text under markup nested far deeper than any call stack holds: read in document order, no
// stack overflow.
TEST_F(LanguageInput, DeeplyNestedMarkupReadsItsTextInOrder) {
    const int depth = 300000;
    std::string xml = "<language><item key=\"DEEP\">a";
    for (int i = 0; i < depth; ++i) xml += "<b>";
    xml += "x";
    for (int i = 0; i < depth; ++i) xml += "</b>";
    xml += "z<![CDATA[<c>]]></item><item key=\"NEXT\">n</item></language>";
    auto map = Language::ReadXML(xml);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("DEEP"), "axz<c>");
    EXPECT_EQ(map.at("NEXT"), "n");
}

// A number beyond the range of a double is an unreadable document, not an escaping exception
// (the game reads level documents from the remote configuration at start-up).
TEST(LevelDocumentInput, NumbersTooLargeForADoubleMakeTheDocumentUnreadable) {
    for (const char* text : {"[{\"mevel\":2147E83647,\"target\":1,\"details\":{\"tower\":[]}}]",
                             "[1e400]", "[-1e400]", "{\"a\":[1E999999]}"}) {
        LevelDocument doc;
        ASSERT_NO_THROW(doc = LevelDocument::Parse(text)) << text;
        EXPECT_FALSE(doc.readable) << text;
        EXPECT_TRUE(doc.levels.empty()) << text;
        EXPECT_NE(doc.error.find("not JSON"), std::string::npos) << text << ": " << doc.error;
    }
}

// A record beyond a document bound, or with a starting HP the game cannot play, is unusable and
// says why; every other record of the document stays as it is, in its place.
TEST(LevelDocumentInput, RecordsOverTheBoundsOrWithABadStartingHpAreUnusable) {
    auto record = [](const std::string& base, const std::string& towers) {
        return "{\"level\":1,\"target\":1,\"details\":{\"base\":" + base + ",\"tower\":" + towers + "}}";
    };
    auto repeat = [](const std::string& item, size_t n, const char* sep) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? sep : "") + item;
        return out;
    };
    const std::string floors40 = "[" + repeat("\"1_1\"", LevelDocument::kMaxFloorsPerTower, ",") + "]";
    struct Case {
        const char* what;
        std::string record;
        const char* why;  // empty: usable
    } cases[] = {
        {"a record at every bound", record("5", "[" + repeat(floors40, 6, ",") + ",[\"" +
                                                    repeat("1_1", LevelDocument::kMaxOccupantsPerFloor, ",") + "\"]]"),
         ""},
        {"more towers than the bound", record("5", "[" + repeat("[\"1_1\"]", LevelDocument::kMaxTowers + 1, ",") + "]"),
         "33 towers, more than 32"},
        {"a tower taller than the bound", record("5", "[[" + repeat("\"1_1\"", 10000, ",") + "]]"),
         "tower 0 has 10000 floors, more than 40"},
        {"more floors in all than the bound", record("5", "[" + repeat(floors40, 7, ",") + "]"),
         "280 floors in all, more than 256"},
        {"a floor with more occupants than the bound", record("5", "[[\"1_1\",\"" + repeat("1_1", 17, ",") + "\"]]"),
         "tower 0 floor 1 has 17 occupants, more than 16"},
        {"a negative starting HP", record("-1", "[[\"1_1\"]]"), "details.base is -1, below 0"},
        {"a fractional starting HP", record("2.5", "[[\"1_1\"]]"), "details.base 2.5 is not a 32-bit whole number"},
        {"a starting HP beyond 32 bits", record("4294967296", "[[\"1_1\"]]"), "details.base 4294967296 is not"},
        {"a starting HP that is text", record("\"ten\"", "[[\"1_1\"]]"), "details.base \"ten\" is not"},
        {"a starting HP of 0 (a loss, but a level)", record("0", "[[\"1_1\"]]"), ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDocument doc = LevelDocument::Parse("[" + record("3", "[[\"1_1\"]]") + "," + c.record + "]");
        ASSERT_TRUE(doc.readable) << doc.error;
        ASSERT_EQ(doc.levels.size(), 2u) << "the record keeps its place";
        EXPECT_TRUE(doc.levels[0].unusable.empty()) << "its neighbour is untouched";
        const std::string& why = doc.levels[1].unusable;
        if (*c.why == 0) {
            EXPECT_TRUE(why.empty()) << "seen: " << why;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << "seen: " << why;
            EXPECT_FALSE(doc.faults[1].empty()) << "and it is among the record's faults";
            EXPECT_TRUE(doc.levels[1].details.towers().empty() || why.find("HP") != std::string::npos)
                << "an over-bound record's towers are never built";
        }
    }
}

}  // namespace
