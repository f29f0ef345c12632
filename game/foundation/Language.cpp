/*
 * Loads language files, turns them into key-to-text tables and refreshes the registered labels
 * when the language changes. All state is static and shared: raw file text is cached per language,
 * while one parsed table, dict, answers lookups. A change runs from ChangeLanguage through
 * LoadLanguageFile, ReadResource and ReadXML into dict, then calls SetText on the labels, which
 * ask GetKey again. Most entry points call EnsureInitialised first, so no explicit set-up call is
 * needed.
 */
#include "game/foundation/Language.h"

#include <pugixml.hpp>
#include <vector>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/foundation/LabelLanguages.h"

std::shared_ptr<pugi::xml_document> Language::xmlDocument;
std::optional<std::map<std::string, std::string>> Language::dict;
std::vector<LabelLanguages*> Language::ListLableLanguage;
std::map<Languages, std::string> Language::languageResource;
bool Language::initialised_ = false;

namespace {

// Works in one pass from left to right and resumes behind each match, so inserted text is not
// searched again. The searched text must not be empty, or start would never advance.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, start)) {
        out.append(s, start, pos - start);
        out += to;
        start = pos + from.size();
    }
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// All the text inside a node, in document order.
void InnerText(const pugi::xml_node& n, std::string& out) {
    // Walked with a stack of our own, in document order: markup nested deeply enough would
    // otherwise exhaust the call stack.
    std::vector<pugi::xml_node> pending;
    // Children are pushed last to first, so the first child is on top of the stack and is popped
    // first.
    for (auto c = n.last_child(); c; c = c.previous_sibling()) pending.push_back(c);
    while (!pending.empty()) {
        pugi::xml_node c = pending.back();
        pending.pop_back();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        else if (c.type() == pugi::node_element)
            for (auto g = c.last_child(); g; g = g.previous_sibling()) pending.push_back(g);
    }
}

}  // namespace

const char* Language::Name(Languages language) { return language == Languages::vn ? "vn" : "en"; }

void Language::EnsureInitialised() {
    if (initialised_) return;
    // Set whether or not the English file can be read. A failed read is not repeated from here,
    // but LoadLanguageFile and TextsOf try again when that language is asked for.
    initialised_ = true;
    // Reset also comes through here, so labels registered before it are forgotten and must
    // register again to be refreshed.
    ListLableLanguage.clear();
    languageResource.clear();
    ReadResource(Languages::en);
}

bool Language::ReadResource(Languages language) {
    std::string path = std::string("Languages/") + Name(language);
    std::optional<std::string> text;
    // Without a running engine a temporary Resources does the reading, so texts can be loaded
    // outside the game loop as well.
    if (auto* eng = engine::Engine::CurrentOrNull()) {
        text = eng->resources().LoadText(path);
    } else {
        engine::Resources standalone;
        text = standalone.LoadText(path);
    }
    if (!text) {
        engine::Log::Errorf("language file {} is missing", path);
        return false;
    }
    // Only a successful read is stored. Later requests for the language parse this copy again
    // without touching the file, and a missing file is looked for anew each time.
    languageResource[language] = std::move(*text);
    return true;
}

void Language::LoadLanguageFile(Languages language) {
    EnsureInitialised();
    if (!languageResource.count(language) && !ReadResource(language)) {
        // Without its file a language has no texts: labels keep showing what they showed.
        return;
    }
    // A file that is present but cannot be parsed leaves an empty table, not an absent one, so
    // each lookup then falls back to its key.
    dict = ReadXML(languageResource[language]);
}

std::map<std::string, std::string> Language::ReadXML(const std::string& xml) {
    EnsureInitialised();
    // The parsed document is shared state: each call replaces the previous one, including calls
    // from TextsOf, which leave dict as it was.
    xmlDocument = std::make_shared<pugi::xml_document>();
    std::map<std::string, std::string> map;
    // Line ends are kept as written, so a text that ends in CR LF can lose both.
    unsigned flags = (pugi::parse_default | pugi::parse_declaration) & ~pugi::parse_eol;
    auto result = xmlDocument->load_buffer(xml.data(), xml.size(), flags);
    if (!result) {
        engine::Log::Errorf("language file cannot be read: {} at byte {}", result.description(), result.offset);
        return map;
    }
    // The root is the first element (after the declaration, when there is one).
    pugi::xml_node root = xmlDocument->document_element();
    for (auto child : root.children()) {
        if (child.type() != pugi::node_element || std::string(child.name()) != "item") continue;
        std::string key = child.attribute("key").value();
        std::string text;
        InnerText(child, text);
        // Takes off one closing line end: "Hi\r\n" becomes "Hi". The min keeps the start of the
        // erased part from going below zero when the text is a lone line break.
        if (!text.empty() && text.back() == '\n') text.erase(text.size() - std::min<size_t>(2, text.size()));
        // When a key occurs twice, the later item replaces the earlier one.
        map[key] = std::move(text);
    }
    return map;
}

std::map<std::string, std::string> Language::TextsOf(Languages language) {
    EnsureInitialised();
    if (!languageResource.count(language) && !ReadResource(language)) return {};
    return ReadXML(languageResource[language]);
}

void Language::ChangeLanguage(Languages language) {
    LoadLanguageFile(language);
    // The labels are refreshed even when loading failed; they then show the same table as before.
    // Each pointer is looked up in the live list before use, so a label unregistered during the
    // loop is not called.
    auto labels = ListLableLanguage;  // SetText may not change the list, but be safe
    for (auto* l : labels)
        if (std::find(ListLableLanguage.begin(), ListLableLanguage.end(), l) != ListLableLanguage.end()) l->SetText();
}

std::string Language::GetKey(const std::string& key) {
    EnsureInitialised();
    if (!dict) return key;
    auto it = dict->find(key);
    if (it == dict->end()) return key;
    std::string s = it->second;
    // The XML parser has already decoded plain entities, so the two bracket replacements act on
    // text that was escaped twice or stood in a CDATA section.
    ReplaceAll(s, "\\n", "\n");
    ReplaceAll(s, "&lt;", "<");
    ReplaceAll(s, "&gt;", ">");
    return Trim(s);
}

std::string Language::TextOr(const std::string& key, const std::string& fallback) {
    EnsureInitialised();
    // The table is asked directly because GetKey returns the key for a missing text, which could
    // not be told apart from a real text equal to its key.
    return dict && dict->count(key) ? GetKey(key) : fallback;
}

void Language::AddLableLanguage(LabelLanguages* label) {
    EnsureInitialised();
    // A label registered twice is kept once, so it is refreshed once per change and a single
    // removal is enough.
    if (std::find(ListLableLanguage.begin(), ListLableLanguage.end(), label) == ListLableLanguage.end())
        ListLableLanguage.push_back(label);
}

void Language::RemoveLaleLanguage(LabelLanguages* label) {
    EnsureInitialised();
    auto it = std::find(ListLableLanguage.begin(), ListLableLanguage.end(), label);
    if (it != ListLableLanguage.end()) ListLableLanguage.erase(it);
}

const std::optional<std::map<std::string, std::string>>& Language::GetLanguageDictionary() { return dict; }

void Language::Reset() {
    // The flag must be cleared before the call below, which would otherwise return at once.
    initialised_ = false;
    dict.reset();
    xmlDocument.reset();
    EnsureInitialised();
}
