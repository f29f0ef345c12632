/*
 * Keeps figure data in one map by name. Get looks there first and reads a file only for a name it
 * has not seen, Add puts ready data in its place, and Clear empties the map. The map holds a share
 * of each figure while callers get plain pointers.
 */
#include "engine/figure/FigureLibrary.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/figure/FigureData.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<FigureData>>& Cache() {
    static std::map<std::string, std::shared_ptr<FigureData>> c;
    return c;
}

// With '/' and '.' refused, a name cannot lead out of the figure folder: "hero_2" passes,
// "../hero" does not.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
}  // namespace

std::string FigureLibrary::Directory() { return Resources::AssetPath("figures"); }

FigureData* FigureLibrary::Get(const std::string& name) {
    auto& cache = Cache();
    // A stored null counts as found, so a failed name is not read again until Add replaces it or
    // Clear drops it.
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::shared_ptr<FigureData> data;
    if (!PlainName(name)) {
        Log::Errorf("figure name \"{}\" is not a plain name", name);
    } else {
        std::string error;
        data = FigureData::LoadFile((std::filesystem::path(Directory()) / (name + ".json")).string(), &error);
        if (!data) Log::Errorf("figure \"{}\" cannot be loaded: {}", name, error);
    }
    cache[name] = data;  // a failure is remembered too, so it is logged once
    return data.get();
}

FigureData* FigureLibrary::Add(const std::string& name, std::shared_ptr<FigureData> data) {
    auto& slot = Cache()[name];
    slot = std::move(data);
    return slot.get();
}

std::vector<std::string> FigureLibrary::AvailableNames() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed in, a missing folder gives an empty list instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator(Directory(), ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string stem = entry.path().stem().string();
        if (PlainName(stem)) out.push_back(stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void FigureLibrary::Clear() { Cache().clear(); }

}  // namespace engine
