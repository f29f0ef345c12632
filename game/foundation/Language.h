#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

class LabelLanguages;

// The languages the game has texts for; their names are also the names of the language files
// ("Languages/vn", "Languages/en").
enum class Languages { vn = 0, en = 1 };

// Key-based interface texts. A language file is an XML document whose root holds <item key="K">
// elements with the text as content. Until a language is loaded (nothing in the game picks one)
// every label shows its key.
class Language {
public:
    static std::shared_ptr<pugi::xml_document> xmlDocument;
    // Key -> text of the current language; absent until a language is loaded.
    static std::optional<std::map<std::string, std::string>> dict;
    static std::vector<LabelLanguages*> ListLableLanguage;
    // Raw text of each language file read so far.
    static std::map<Languages, std::string> languageResource;

    static const char* Name(Languages language);
    static void LoadLanguageFile(Languages language);
    static std::map<std::string, std::string> ReadXML(const std::string& xml);
    // Every text of one language, read from its file without making it the current language;
    // empty when the file is missing or unreadable (logged).
    static std::map<std::string, std::string> TextsOf(Languages language);
    static void ChangeLanguage(Languages language);
    // The text of a key ("\n" sequences made line breaks, &lt; &gt; decoded, trimmed), or the
    // key itself when it has none.
    static std::string GetKey(const std::string& key);
    // The key's text in the current language, or fallback (the English text the interface is
    // built with) while no language is loaded or the key has none.
    static std::string TextOr(const std::string& key, const std::string& fallback);
    static void AddLableLanguage(LabelLanguages* label);
    static void RemoveLaleLanguage(LabelLanguages* label);
    static const std::optional<std::map<std::string, std::string>>& GetLanguageDictionary();

    // Back to the state of the first use (no table, only the English text read); for tests.
    static void Reset();

private:
    static void EnsureInitialised();
    static bool ReadResource(Languages language);
    static bool initialised_;
};
