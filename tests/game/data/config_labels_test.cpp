/*
 * Checks the path of a shown text: Language reads an XML file into a table of keys, a
 * LabelLanguages component looks up its KEY there, and the result lands in the Text beside it.
 * Language keeps its tables and its list of labels in static state, so the fixture resets it
 * around each test. A new label starts with the next engine step, whereas a change of language
 * reaches the running ones within the call.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/foundation/LabelLanguages.h"
#include "game/foundation/Language.h"

namespace {

// The doubled backslash puts a backslash and an n into the file, not a line break; they are
// decoded before the text is shown. The note element shares a key with an item to show that other
// elements are ignored.
const char* kEnglish =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<language>\n"
    "  <item key=\"PLAY\">PLAY</item>\n"
    "  <item key=\"TWO\">first\\nsecond</item>\n"
    "  <note key=\"PLAY\">not an item</note>\n"
    "</language>\n";
const char* kVietnamese =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<language><item key=\"PLAY\">CHƠI</item><item key=\"TWO\">  một\\nhai  </item></language>";

struct Labels : ::testing::Test {
    void SetUp() override {
        engine::EngineOptions o;
        o.device = std::make_shared<headless::HeadlessDevice>();
        eng = std::make_unique<engine::Engine>(o);
        // Registered under the paths Language loads from, so the fixture's tests work on these
        // texts.
        eng->resources().AddText("Languages/en", kEnglish);
        eng->resources().AddText("Languages/vn", kVietnamese);
        Language::Reset();
    }
    // The engine goes first and takes its labels along; the reset then clears what Language still
    // holds.
    void TearDown() override {
        eng.reset();
        Language::Reset();
    }
    LabelLanguages* MakeLabel(const std::string& key, bool withText = true) {
        auto* go = engine::GameObject::Create("Label " + key);
        if (withText) go->AddComponent<engine::Text>();
        auto* l = go->AddComponent<LabelLanguages>();
        // Set before the next engine step, since the label reads its key when it starts.
        l->KEY = key;
        return l;
    }
    // Needs a label made with a Text; one made without would give a null pointer here.
    static std::string Shown(LabelLanguages* l) { return l->gameObject()->GetComponent<engine::Text>()->text; }
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(Labels, ReadXmlTrimmingRules) {
    auto map = Language::ReadXML(
        "<?xml version=\"1.0\"?>\n<root>"
        "<item key=\"crlf\">ends in CR LF\r\n</item>"
        "<item key=\"lf\">ends in LF!\n</item>"
        "<item key=\"only\">\n</item>"
        "<item key=\"dup\">first</item>"
        "<other key=\"dup\">ignored</other>"
        "<item key=\"dup\">second</item>"
        "<item key=\"inner\">a<b>c</b>d</item>"
        "<item key=\"esc\">&lt;b&gt;</item>"
        "</root>");
    // Both line-end characters go. The next check shows the same cut of two characters on "LF!"
    // plus a line feed, where the exclamation mark is lost too.
    EXPECT_EQ(map.at("crlf"), "ends in CR LF");
    EXPECT_EQ(map.at("lf"), "ends in LF") << "a lone line feed takes the character before it along";
    EXPECT_EQ(map.at("dup"), "second") << "a later item replaces an earlier one";
    EXPECT_EQ(map.at("inner"), "acd");
    EXPECT_EQ(map.at("esc"), "<b>");
    EXPECT_FALSE(map.count("other"));
    EXPECT_TRUE(map.at("only").empty() || map.at("only") == "\n") << "never a crash on a one-character text";
    ASSERT_TRUE(Language::xmlDocument);
}

TEST_F(Labels, MalformedFileGivesAnEmptyTableAndALogLine) {
    engine::LogCapture log;
    EXPECT_TRUE(Language::ReadXML("<root><item key=\"a\">x</root>").empty());
    EXPECT_TRUE(Language::ReadXML("").empty());
    EXPECT_TRUE(log.Contains("language file cannot be read"));
}

TEST_F(Labels, BeforeAnyLanguageLabelsShowTheirKeysWithLineBreaks) {
    EXPECT_FALSE(Language::GetLanguageDictionary().has_value());
    // Depends on the call above, which loads English although no language is chosen yet.
    EXPECT_TRUE(Language::languageResource.count(Languages::en)) << "English is read at first use";
    EXPECT_FALSE(Language::languageResource.count(Languages::vn));
    auto* l = MakeLabel("TAP\\nFAST");
    eng->Step(1.0f / 60);
    EXPECT_EQ(Shown(l), "TAP\nFAST");
    EXPECT_EQ(Language::GetKey("  PLAY "), "  PLAY ") << "a key without a text comes back unchanged";
}

TEST_F(Labels, ChangingTheLanguageRefreshesEveryLivingLabel) {
    auto* play = MakeLabel("PLAY");
    auto* two = MakeLabel("TWO");
    auto* gone = MakeLabel("PLAY");
    eng->Step(1.0f / 60);
    engine::GameObject::Destroy(gone->gameObject());
    eng->Step(1.0f / 60);
    EXPECT_EQ(Language::ListLableLanguage, (std::vector<LabelLanguages*>{play, two}));

    // No engine step follows, so the call itself has to refresh the labels.
    Language::ChangeLanguage(Languages::vn);
    EXPECT_EQ(Shown(play), "CHƠI");
    EXPECT_EQ(Shown(two), "một\nhai") << "line break decoded, spaces trimmed";
    Language::ChangeLanguage(Languages::en);
    EXPECT_EQ(Shown(play), "PLAY");
    EXPECT_EQ(Shown(two), "first\nsecond");

    auto* late = MakeLabel("PLAY");
    eng->Step(1.0f / 60);
    EXPECT_EQ(Shown(late), "PLAY") << "a label created later reads the current table when it starts";
}

TEST_F(Labels, LabelWithoutATextComponentIsLoggedAndLeftAlone) {
    engine::LogCapture log;
    MakeLabel("PLAY", false);
    eng->Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("Null Label PLAY"));
}

TEST(LanguageFiles, ShippedFilesHoldTheSameKeys) {
    engine::Resources res;
    auto en = res.LoadText("Languages/en");
    auto vn = res.LoadText("Languages/vn");
    ASSERT_TRUE(en && vn);
    auto enMap = Language::ReadXML(*en);
    auto vnMap = Language::ReadXML(*vn);
    // Without this, two unreadable files would compare as equal.
    ASSERT_FALSE(enMap.empty());
    std::vector<std::string> enKeys, vnKeys;
    for (auto& [k, v] : enMap) enKeys.push_back(k);
    for (auto& [k, v] : vnMap) vnKeys.push_back(k);
    EXPECT_EQ(enKeys, vnKeys);
    EXPECT_EQ(vnMap.at("PLAY"), "CHƠI");
}

}  // namespace
