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

}  // namespace
