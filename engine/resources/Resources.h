#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Resource folders: template objects registered under folder paths (yielded in registration
// order), and text resources ("Languages/en") read from the asset folder.
class Resources {
public:
    // The asset folder: $QUILLMARCH_ASSETS when set, else the one next to the executable
    // (../share/quillmarch/assets or ../../assets), else the source tree's.
    static std::string AssetDir();
    static std::string AssetPath(const std::string& relative);

    // Takes ownership of a detached template.
    GameObject* AddTemplate(const std::string& folder, std::shared_ptr<GameObject> tmpl);
    std::vector<GameObject*> LoadAll(const std::string& folder) const;
    // A template by "folder/name".
    GameObject* Load(const std::string& path) const;

    // A text resource: a registered text, else the first of <assets>/<path>{.xml,.json,.txt,""}
    // with the path also tried in lower case. A file that is not a regular file of at most
    // kMaxTextBytes is logged and passed over, as if missing.
    static constexpr size_t kMaxTextBytes = size_t(4) << 20;
    void AddText(const std::string& path, std::string text);
    std::optional<std::string> LoadText(const std::string& path) const;
    void Clear();

private:
    std::map<std::string, std::vector<std::shared_ptr<GameObject>>> folders_;
    std::map<std::string, std::string> texts_;
};

}  // namespace engine
