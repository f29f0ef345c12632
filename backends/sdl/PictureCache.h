#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Math.h"

namespace sdl {

// Pictures drawn once, kept to be shown again: on the software canvas a sprite that stays where
// it is costs one pass over its pixels instead of every shape in it, row by row, every frame; on
// a GPU a picture is a texture, one textured quad instead of its shapes painted and tessellated
// again.
//
// A picture is known by its key and its box's size and turn, and by where within a pixel the
// box lies (to a 32nd of a pixel). Only what is seen in two frames running is kept. A box that
// has moved by a part of a pixel since (the camera's pan, a dragged hero) is shown from the
// picture of the same size and turn moved there by a bilinear shift, softer by a fraction of a
// pixel while it moves; once it rests it is kept where it is. Whatever grows or turns is drawn
// afresh each frame. What has not been seen for a while goes, and the least recently seen go
// first when the pictures outgrow their budget.
class PictureCache {
public:
    PictureCache() = default;
    ~PictureCache() { Clear(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // What to do with a picture this frame.
    enum class Step {
        Draw,  // draw it directly
        Keep,  // draw it into a picture of its own and Store that
        Show,  // show the kept picture at (x, y), moved by (shiftX, shiftY)
    };
    struct Found {
        Step step = Step::Draw;
        SDL_Surface* picture = nullptr;  // the software canvas's picture, or
        SDL_Texture* texture = nullptr;  // the GPU's (which the cache stores, one or the other)
        int x = 0, y = 0;               // where the picture's top left pixel goes
        int shiftX = 0, shiftY = 0;     // and how much further, in 256ths of a pixel (0 to 255)
    };
    Found Find(uint64_t key, const engine::Affine& box, long long frame);
    // The picture drawn for box, its top left pixel at (left, top); the cache owns it from now
    // (false: a box no picture is kept for, and the picture is freed).
    bool Store(uint64_t key, const engine::Affine& box, SDL_Surface* picture, int left, int top);
    // The same for a picture drawn into a texture of width x height pixels.
    bool Store(uint64_t key, const engine::Affine& box, SDL_Texture* texture, int width, int height, int left, int top);
    // This box's picture is not to be kept (too big, or reaching beyond any surface).
    void Refuse(uint64_t key, const engine::Affine& box);
    // Lets go of what was not seen this frame and is not worth keeping.
    void EndFrame(long long frame);
    void Clear();

    size_t bytes() const { return bytes_; }
    size_t pictures() const { return pictures_; }
    // Pixel bytes the pictures may hold together.
    size_t budgetBytes = size_t{64} << 20;
    // Frames a picture is kept without being seen.
    long long keepFrames = 600;

private:
    struct Key {
        uint64_t id;
        int32_t a, b, c, d;  // the box's size and turn in 64ths of a pixel
        int32_t fx, fy;      // where in a pixel it lies, in 32nds
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // A key without its place within a pixel: the pictures a moved box may be shown from.
    static Key Unplaced(Key k) {
        k.fx = k.fy = 0;
        return k;
    }
    struct Entry {
        SDL_Surface* picture = nullptr;
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        int left = 0, top = 0;  // of the picture, for the box it was drawn for
        float tx = 0, ty = 0;   // that box's translation
        long long seen = 0;     // the frame it was last seen in
        bool refused = false;
        bool held() const { return picture || texture; }
    };
    static bool MakeKey(uint64_t id, const engine::Affine& box, Key& out);
    // The last picture kept for the box's size and turn, moved to where the box is.
    Found Shifted(const Key& key, const engine::Affine& box, long long frame);
    void Drop(const Key& key, Entry& e);
    static void Free(Entry& e);
    bool Keep(uint64_t id, const engine::Affine& box, const Entry& picture);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<Key, Key, KeyHash> latest_;  // unplaced key -> the last picture kept for it
    size_t bytes_ = 0, pictures_ = 0;
};

}  // namespace sdl
