// Inputs that once broke a reader, found by fuzzing or by the bad-input runs; each stays here so
// that the fault cannot come back unseen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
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

}  // namespace
