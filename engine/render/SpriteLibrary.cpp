/*
 * Maps sprite names to drawing functions and passes a found one to the renderer together with its
 * registration id, which serves as the picture's key there.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on first use, so a registration made during static initialisation finds the table ready.
std::map<std::string, SpriteInfo>& Table() {
    static std::map<std::string, SpriteInfo> table;
    return table;
}
}  // namespace

void SpriteLibrary::Register(const std::string& name, SpriteInfo::DrawFn draw, Vec2 aspect) {
    if (name.empty() || !draw) {
        Log::Errorf("sprite \"{}\" registered without a drawing; ignored", name);
        return;
    }
    // Written as negated comparisons so that NaN also falls back to 1 x 1.
    if (!(aspect.x > 0) || !(aspect.y > 0)) aspect = {1, 1};
    static uint64_t serial = 0;  // a name registered again is a new picture
    Table()[name] = SpriteInfo{name, ++serial, aspect, std::move(draw)};
}

// The pointer survives other registrations, since map nodes do not move, but not Remove of this
// name.
const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
    auto& t = Table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

bool SpriteLibrary::Draw(const std::string& name, Renderer& renderer, const Affine& box, Color tint) {
    const SpriteInfo* s = Find(name);
    if (!s) return false;
    // Returning true tells the caller that the name is known.
    if (tint.a <= 0) return true;  // fully faded: nothing to put on screen
    renderer.DrawPicture(s->id, box, tint, s->draw);
    return true;
}

std::vector<std::string> SpriteLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

void SpriteLibrary::Remove(const std::string& name) { Table().erase(name); }

}  // namespace engine
