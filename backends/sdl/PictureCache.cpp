/*
 * Decides for each box and frame whether its picture is drawn directly, drawn into a picture to
 * keep, or shown from one already kept. Find records the sighting and answers; on Keep the caller
 * draws the picture and hands it to Store, or calls Refuse. EndFrame then ages the entries with
 * the same frame counter that Find was given. The entries own the surfaces and textures, while a
 * second map leads from a size and turn to the last picture kept for it, which serves boxes that
 * have moved.
 */
#include "backends/sdl/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sdl {
namespace {
size_t PictureBytes(const SDL_Surface* s) { return static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h); }
}  // namespace

size_t PictureCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = k.id * 0x9e3779b97f4a7c15ull;
    for (int32_t v : {k.a, k.b, k.c, k.d, k.fx, k.fy}) {
        // The cast to 32 bits keeps a negative value from filling the upper half of the hash with
        // sign bits.
        h ^= static_cast<uint32_t>(v) + 0x9e3779b9u + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    return static_cast<size_t>(h ^ (h >> 33));
}

bool PictureCache::MakeKey(uint64_t id, const engine::Affine& box, Key& out) {
    constexpr float kLimit = 1 << 20;  // pixels: beyond, no picture is worth keeping
    const float lin[4] = {box.a, box.b, box.c, box.d};
    int32_t q[4];
    for (int i = 0; i < 4; ++i) {
        // Written as a negated "less than" so that NaN is refused too; below the limit, the value
        // times 64 fits an int32_t.
        if (!(std::fabs(lin[i]) < kLimit)) return false;
        q[i] = static_cast<int32_t>(std::lround(lin[i] * 64.0f));
    }
    if (!(std::fabs(box.tx) < kLimit) || !(std::fabs(box.ty) < kLimit)) return false;
    // 3.5 gives 16 and -0.25 gives 24, since floor counts from the pixel to the left. A tiny
    // negative t can round to a full 1.0, hence the clamp to 31.
    auto part = [](float t) { return std::clamp(static_cast<int32_t>((t - std::floor(t)) * 32.0f), 0, 31); };
    out = Key{id, q[0], q[1], q[2], q[3], part(box.tx), part(box.ty)};
    return true;
}

PictureCache::Found PictureCache::Find(uint64_t id, const engine::Affine& box, long long frame) {
    Key key;
    if (!MakeKey(id, box, key)) return {};
    // The first sighting leaves an entry without a picture, which only serves to recognise the box
    // in the next frame.
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (fresh) {
        e.seen = frame;
        return Shifted(key, box, frame);
    }
    if (e.held()) {
        e.seen = frame;
        // Within the same 32nd of a pixel: the same picture, a whole number of pixels away.
        const int dx = static_cast<int>(std::lround(box.tx - e.tx)), dy = static_cast<int>(std::lround(box.ty - e.ty));
        return {Step::Show, e.picture, e.texture, e.left + dx, e.top + dy};
    }
    // Must be read before seen is overwritten. A second Find in the same frame finds seen equal to
    // frame, so it does not count as steady.
    const bool steady = !e.refused && e.seen == frame - 1;
    e.seen = frame;
    if (steady) return {Step::Keep};
    if (e.refused) return {};
    return Shifted(key, box, frame);
}

PictureCache::Found PictureCache::Shifted(const Key& key, const engine::Affine& box, long long frame) {
    auto it = latest_.find(Unplaced(key));
    if (it == latest_.end()) return {};
    auto at = entries_.find(it->second);
    if (at == entries_.end() || !at->second.held()) return {};
    Entry& e = at->second;
    // Counts as a sighting of the source picture, so it does not age away while a moving box is
    // shown from it.
    e.seen = frame;
    // The picture moved by the box's move: whole pixels and 256ths of one beyond them.
    const double dx = static_cast<double>(box.tx) - e.tx, dy = static_cast<double>(box.ty) - e.ty;
    auto split = [](double d, int& whole, int& part) {
        // For a move of -0.25, q is -64: whole is -1 and part 192, and -1 + 192/256 is -0.25
        // again. The part is thus never negative.
        const long long q = std::llround(d * 256.0);
        whole = static_cast<int>(q >> 8);  // floor, for negative moves too
        part = static_cast<int>(q & 255);
    };
    Found f{Step::Show, e.picture, e.texture, 0, 0};
    int wx = 0, wy = 0;
    split(dx, wx, f.shiftX);
    split(dy, wy, f.shiftY);
    f.x = e.left + wx;
    f.y = e.top + wy;
    return f;
}

bool PictureCache::Store(uint64_t id, const engine::Affine& box, SDL_Surface* picture, int left, int top) {
    if (!picture) return false;
    Entry e;
    e.picture = picture;
    e.bytes = PictureBytes(picture);
    e.left = left;
    e.top = top;
    return Keep(id, box, e);
}

bool PictureCache::Store(uint64_t id, const engine::Affine& box, SDL_Texture* texture, int width, int height, int left,
                         int top) {
    if (!texture) return false;
    Entry e;
    e.texture = texture;
    e.bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    e.left = left;
    e.top = top;
    return Keep(id, box, e);
}

// Takes ownership in either case: a picture whose box has no key is freed here, so the caller must
// not free it after a false.
bool PictureCache::Keep(uint64_t id, const engine::Affine& box, const Entry& picture) {
    Key key;
    if (!MakeKey(id, box, key)) {
        Entry lost = picture;
        Free(lost);
        return false;
    }
    Entry& e = entries_[key];
    // A picture already held under this key is freed and taken off the totals before the new one
    // replaces it.
    Drop(key, e);
    // The sighting noted by Find is carried over; the new entry's own 0 would make it look like
    // the oldest picture.
    const long long seen = e.seen;
    e = picture;
    e.seen = seen;
    e.tx = box.tx;
    e.ty = box.ty;
    e.refused = false;
    latest_[Unplaced(key)] = key;
    bytes_ += e.bytes;
    ++pictures_;
    return true;
}

void PictureCache::Refuse(uint64_t id, const engine::Affine& box) {
    Key key;
    if (!MakeKey(id, box, key)) return;
    Entry& e = entries_[key];
    Drop(key, e);
    // The mark stays with the entry, so Find answers Draw without asking for the picture again
    // until the entry ages out.
    e.refused = true;
}

// Releases the picture and its share of the totals but leaves the entry in the map; erasing or
// refilling it is up to the caller.
void PictureCache::Drop(const Key& key, Entry& e) {
    if (!e.held()) return;
    // A moved box is no longer shown from this picture.
    if (auto it = latest_.find(Unplaced(key)); it != latest_.end() && it->second == key) latest_.erase(it);
    bytes_ -= e.bytes;
    --pictures_;
    Free(e);
}

void PictureCache::Free(Entry& e) {
    if (e.picture) SDL_FreeSurface(e.picture);  // a canvas still to draw it holds a reference of its own
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.picture = nullptr;
    e.texture = nullptr;
    e.bytes = 0;
}

void PictureCache::EndFrame(long long frame) {
    // A box not seen this frame cannot be seen two frames running next frame; a picture is kept
    // a while for what comes back (a panel opened again, the camera's return).
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        const bool held = e.held() || e.refused;
        // With keepFrames at 600, a picture last seen in frame 100 survives the end of frame 700
        // and goes at 701. Refused entries last as long, bare sightings only to the end of the
        // next frame.
        if (held ? e.seen < frame - keepFrames : e.seen < frame) {
            Drop(it->first, e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    if (bytes_ <= budgetBytes) return;
    // Keys are copied out because entries are erased while the list is walked.
    std::vector<std::pair<long long, Key>> byAge;
    for (auto& [k, e] : entries_)
        if (e.held()) byAge.emplace_back(e.seen, k);
    std::sort(byAge.begin(), byAge.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    for (auto& [seen, k] : byAge) {
        if (bytes_ <= budgetBytes) break;
        auto it = entries_.find(k);
        Drop(k, it->second);
        entries_.erase(it);
    }
}

void PictureCache::Clear() {
    // Drop changes latest_ and the totals but not entries_, so this loop's iterators stay valid.
    for (auto& [k, e] : entries_) Drop(k, e);
    entries_.clear();
    latest_.clear();
}

}  // namespace sdl
