#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FigureData;

// The figure data of the game, loaded once from <assets>/figures/<name>.json and kept for the
// whole run, so figures can hold plain pointers to it.
class FigureLibrary {
public:
    // The data named name, or null (logged once) when it is missing or unreadable. Names are
    // plain file names: letters, digits, '_' and '-'.
    static FigureData* Get(const std::string& name);
    // Registers data under a name (tests, generated figures); replaces an earlier entry.
    static FigureData* Add(const std::string& name, std::shared_ptr<FigureData> data);
    // The names of every figure file in the asset folder, sorted.
    static std::vector<std::string> AvailableNames();
    static std::string Directory();
    // Forgets everything loaded; pointers handed out before become invalid.
    static void Clear();
};

}  // namespace engine
