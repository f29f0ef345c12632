/*
 * Serves templates from memory by folder, and texts from memory first and then from files under
 * the asset folder. That folder is worked out at the first request and kept for the life of the
 * process, so a later change of the environment variable has no effect.
 */
#include "engine/resources/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

std::string Resources::AssetDir() {
    static const std::string dir = [] {
        if (const char* env = std::getenv("QUILLMARCH_ASSETS"); env && *env) return std::string(env);
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // Tried in order, relative to the executable's own folder. A candidate counts only if
            // it holds a config folder, so an unrelated assets folder is passed over.
            for (auto rel : {"../share/quillmarch/assets", "../../assets", "../assets"}) {
                fs::path p = exe.parent_path() / rel;
                if (fs::is_directory(p / "config", ec)) return fs::weakly_canonical(p, ec).string();
            }
        }
        return std::string(QM_ASSET_DIR);
    }();
    return dir;
}

std::string Resources::AssetPath(const std::string& relative) { return (fs::path(AssetDir()) / relative).string(); }

GameObject* Resources::AddTemplate(const std::string& folder, std::shared_ptr<GameObject> tmpl) {
    // Taken before the move empties tmpl. The caller's pointer does not own the template; the
    // share stored here keeps it alive until Clear.
    GameObject* raw = tmpl.get();
    folders_[folder].push_back(std::move(tmpl));
    return raw;
}

std::vector<GameObject*> Resources::LoadAll(const std::string& folder) const {
    std::vector<GameObject*> out;
    auto it = folders_.find(folder);
    if (it != folders_.end())
        for (auto& t : it->second) out.push_back(t.get());
    return out;
}

GameObject* Resources::Load(const std::string& path) const {
    // Splits at the last slash: "a/b/c" looks for "c" in folder "a/b", and a path without a slash
    // searches the folder registered as "". The first registered of equal names wins.
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (GameObject* g : LoadAll(folder))
        if (g->name == name) return g;
    return nullptr;
}

void Resources::AddText(const std::string& path, std::string text) { texts_[path] = std::move(text); }

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    // Refuses two dots in a row anywhere, even in a name like "a..b". Registered texts were
    // answered above and are not subject to this.
    if (path.find("..") != std::string::npos) return std::nullopt;
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The spelling as given goes through all four extensions before the lower-case one is tried.
    for (const std::string& p : {path, lower})
        for (auto ext : {".xml", ".json", ".txt", ""}) {
            fs::path f = fs::path(AssetDir()) / (p + ext);
            std::string why;
            if (auto t = AtomicFile::Read(f.string(), kMaxTextBytes, &why)) return t;
            if (!why.empty()) Log::Errorf("resource {}: {}", path, why);
        }
    return std::nullopt;
}

void Resources::Clear() {
    folders_.clear();
    texts_.clear();
}

}  // namespace engine
