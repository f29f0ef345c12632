#include "engine/figure/Skin.h"

#include <algorithm>

namespace engine {

void Skin::SetAttachment(int slot, const std::string& attachmentName, std::shared_ptr<const Attachment> att) {
    entries_[{slot, attachmentName}] = std::move(att);
}

const Attachment* Skin::GetAttachment(int slot, const std::string& attachmentName) const {
    auto it = entries_.find({slot, attachmentName});
    return it == entries_.end() ? nullptr : it->second.get();
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    for (auto& [key, att] : other.entries_) entries_[key] = att;
}

std::vector<int> Skin::Slots() const {
    std::vector<int> out;
    for (auto& [key, att] : entries_)
        if (out.empty() || out.back() != key.first) out.push_back(key.first);
    return out;
}

}  // namespace engine
