#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/PictureCache.h"
#include "backends/sdl/SoftwareCanvas.h"
#include "backends/sdl/Tessellator.h"
#include "backends/sdl/TextCache.h"
#include "engine/render/Renderer.h"

namespace sdl {

// engine::Renderer on an SDL_Renderer (accelerated, or the software one). Shapes are batched
// into one SDL_RenderGeometry call until a text, a clip change or the end of the frame.
// Coordinates are pixels of the game's viewport (the letterboxed area of the window).
class SdlRenderer : public engine::Renderer {
public:
    // How shapes reach the screen: SDL's geometry (fast on a GPU), or our own software canvas
    // uploaded once a frame (much faster than SDL's software triangles). Auto picks the canvas
    // for SDL's software renderer.
    enum class Mode { Auto, Geometry, Canvas };
    // The SDL renderer stays the caller's. fontPath empty: the default font is looked up.
    explicit SdlRenderer(SDL_Renderer* renderer, const std::string& fontPath = {}, Mode mode = Mode::Auto);
    bool usesCanvas() const { return canvasMode_; }
    // The surface SDL's software renderer draws into, when it was made for one
    // (SDL_CreateSoftwareRenderer): the canvas then draws straight into it instead of into a
    // texture copied there at the end of the frame. A window's surface is found without this.
    // The surface must outlive the renderer, or be unset (null) before it goes.
    void SetOutputSurface(SDL_Surface* output) { outputSurface_ = output; }
    ~SdlRenderer() override;

    // The part of the output the game draws into; the rest is the letterbox.
    void SetViewport(const SDL_Rect& viewport);
    SDL_Rect viewport() const { return viewport_; }
    Uint8 letterboxGrey = 12;

    engine::Vec2 ScreenSize() const override;
    void BeginFrame(engine::Color clear) override;
    // On the canvas drawing straight into the output surface, which keeps its pixels from one
    // frame to the next (SDL's software renderer on a window): the same surface, size and
    // viewport as the last frame's. On a GPU with keepFrame: the kept frame of the same size.
    // The under picture is kept only on the canvas drawing straight into the output, in the
    // output's format, so that an area is restored from it by a plain copy of rows.
    bool BeginPartialFrame(engine::Color clear, std::span<const engine::Rect> areas, bool fromUnder) override;
    bool BeginUnder(engine::Color clear, std::span<const engine::Rect> areas, bool fresh) override;
    void EndUnder() override;
    // GPU only: every frame is drawn into a texture kept from one frame to the next and copied
    // to the output at its end, so that a partial frame can redraw only what changed (a GPU's
    // swapped buffers keep nothing). Off: frames are drawn straight into the output, which
    // ReadPixels then reads.
    bool keepFrame = false;
    // GPU only: the output itself keeps its pixels from one frame to the next (a browser canvas
    // whose WebGL context preserves its drawing buffer), so a partial frame draws straight over
    // the last one there and keepFrame's texture is not used. Switching the target to that
    // texture and back costs a browser a round trip to its GPU process every frame.
    bool outputKeepsFrame = false;
    // GPU, with outputKeepsFrame: the output is multisampled (a browser canvas given
    // antialiasing), so shapes drawn straight into it get hard edges instead of the feathered
    // fringe, which is most of a curved shape's vertices. Pictures drawn into textures of their
    // own (not multisampled) keep the fringe.
    bool outputMultisampled = false;
    // With outputKeepsFrame, one area around all the changed ones: the replays of the frame's
    // calls, one per area, are what a browser's main thread pays for; the pixels are the GPU's.
    void JoinAreas(std::vector<engine::Rect>& areas) const override;
    void EndFrame() override;
    // After a partial frame drawn straight into the window's surface: hands the window system
    // only the changed areas (the rest of its picture is the last frame's) and says true; false
    // when the whole output must be presented (SDL_RenderPresent).
    bool PresentChangedAreas(SDL_Window* window);
    void FillPolygon(std::span<const engine::Vec2> points, engine::Color color) override;
    void FillPolygonColors(std::span<const engine::Vec2> points, std::span<const engine::Color> colors) override;
    void StrokePolyline(std::span<const engine::Vec2> points, float width, engine::Color color, bool closed) override;
    void FillOutlined(std::span<const engine::Vec2> points, engine::Color fill, float width, engine::Color line) override;
    void FillCircle(engine::Vec2 center, float radius, engine::Color color) override;
    void FillRect(const engine::Rect& r, engine::Color color) override;
    void FillVerticalGradient(const engine::Rect& r, engine::Color top, engine::Color bottom) override;
    void DrawText(const std::string& utf8, engine::Vec2 pos, const engine::TextStyle& style) override;
    engine::Vec2 MeasureText(const std::string& utf8, const engine::TextStyle& style) override;
    void PushClip(const engine::Rect& r) override;
    void PopClip() override;
    // A picture seen in two frames running is drawn once into a picture of its own and shown
    // from there (see PictureCache): on the software canvas at once, on a GPU into a texture at
    // the end of the frame (drawing into a texture switches the render target, which a browser
    // pays for with a wait for its GPU process, so it is done once per picture, never per frame).
    void DrawPicture(uint64_t key, const engine::Affine& box, engine::Color tint, const Painter& paint) override;
    // False: every picture is drawn afresh (to compare the two, or to measure).
    bool keepPictures = true;
    // GPU: textures made for pictures at the end of one frame, at most; the rest wait for the
    // next frames, so that a screen full of new pictures does not stall one frame. In the
    // browser, at the start of a level under load, 24 in one frame made it 54 ms long, 4 a
    // frame 25 ms each (most of it the frame itself, its pictures still drawn shape by shape).
    int picturesMadePerFrame = 8;
    const PictureCache& pictureCache() const { return pictures_; }

    // Sends what is batched to SDL.
    void Flush();
    bool inFrame() const { return inFrame_; }
    // The viewport's pixels as RGBA rows, top row first (call after drawing, before presenting).
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    bool hasFont() const { return text_.ready(); }
    TextCache& textCache() { return text_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // Primitives and SDL draw calls of the last finished frame (for the overlay and benchmarks).
    struct Stats {
        int geometryCalls = 0;
        int textDraws = 0;
        int triangles = 0;
        int pieces = 0;  // convex pieces the software canvas fills in one pass (none on a GPU)
        int pictures = 0;  // kept pictures shown instead of drawn
    };
    Stats lastFrame() const { return last_; }
    // Frames finished so far, and the seconds the last one spent between BeginFrame and EndFrame
    // (0 when not timed).
    long long framesRendered() const { return framesRendered_; }
    double lastRenderSeconds() const { return lastRenderSeconds_; }
    // False: frames are not timed. A browser's clock is a call out of the program, which under
    // throttling costs a share of the frame that nobody reads without the frame-time overlay.
    bool timeFrames = true;

private:
    void ApplyClip();
    // The fringe for shapes drawn into the output this frame.
    float OutputFeather() const;
    void ClearOutsideViewport();
    bool LockCanvas(int width, int height);
    SDL_Surface* OutputSurface() const;
    bool AttachToOutput(SDL_Surface* output);
    void PresentCanvas();
    bool Clipped() const { return clipEmpty_; }
    // Draws paint into a picture of its own for the cache and says where to show it; Draw when
    // it is not to be kept.
    PictureCache::Found KeepPicture(uint64_t key, const engine::Affine& box, const Painter& paint);
    // GPU: the pictures asked to be kept this frame, drawn into textures of their own.
    struct PictureToMake {
        uint64_t key;
        engine::Affine box;
        Painter paint;
    };
    std::vector<PictureToMake> toMake_;
    void MakePictureTextures();
    bool MakePictureTexture(const PictureToMake& p);
    // Where a picture's own pixels lie for its box (false: not to be kept: unbounded, too big).
    bool PictureArea(const engine::Affine& box, const Painter& paint, int& left, int& top, int& w, int& h);
    void CopyText(const TextCache::Entry& e, float x, float y, engine::Color color, Uint8 alpha, float turn,
                  SDL_FPoint anchor);
    void ShowPictureTexture(const PictureCache::Found& found, engine::Color tint);
    bool makingPicture_ = false;
    bool textures_ = true;  // GPU: pictures can be kept in textures (targets, premultiplied blending)
    // The points' bounds, grown by margin, miss the clip (or the viewport): nothing of the
    // shape would show, so it is not even tessellated (the towers beyond the camera's edge).
    bool OutOfView(std::span<const engine::Vec2> points, float margin) const;
    bool OutOfView(float x0, float y0, float x1, float y1) const;
    // GPU: the picture drawn with this key and box reaches nowhere inside the clip, so it need
    // not be painted (a partial frame replays every call once per changed area). Where each
    // picture reaches is measured once and kept while it is drawn.
    bool PictureOutOfView(uint64_t key, const engine::Affine& box, const Painter& paint);
    struct PictureReach {
        engine::Affine box;
        float x0, y0, x1, y1;  // x0 > x1: it draws nothing
        long long frame;       // the frame that last asked
    };
    std::unordered_map<uint64_t, std::vector<PictureReach>> reaches_;

    SDL_Renderer* renderer_;
    bool canvasMode_ = false;
    SoftwareCanvas canvas_;
    SoftwareCanvas* target_ = &canvas_;  // what shapes and texts go into: the frame, or a picture
    PictureCache pictures_;
    SDL_Texture* canvasTexture_ = nullptr;
    int canvasTexW_ = 0, canvasTexH_ = 0;
    bool canvasLocked_ = false;  // the canvas draws straight into the streaming texture
    bool canvasDirect_ = false;  // the canvas draws straight into the renderer's output surface
    bool windowSurface_ = false;  // SDL's software renderer on a window: its surface is the output
    SDL_Surface* outputSurface_ = nullptr;
    // The output the last frame was drawn straight into, and where: a partial frame may draw
    // over it only while it is the same.
    SDL_Texture* frameTexture_ = nullptr;  // keepFrame's picture, the viewport's size
    int frameTexW_ = 0, frameTexH_ = 0;
    bool frameKept_ = false;         // frameTexture_ holds the last frame
    bool intoFrameTexture_ = false;  // this frame draws into it
    bool TargetFrameTexture();
    bool outputKept_ = false;  // outputKeepsFrame: the output holds the last frame, drawn at drawnViewport_
    SDL_Surface* drawnOutput_ = nullptr;
    SDL_Surface* under_ = nullptr;  // the under picture, the viewport's size
    bool inUnder_ = false;          // the canvas draws into it
    // The under picture of the viewport's size in the output's format, to copy areas from.
    bool UnderFits(const SDL_Surface* output) const;
    std::vector<SDL_Rect> changedAreas_;  // the partial frame's areas in the window's pixels
    bool partialOnOutput_ = false;        // the last frame was one, drawn into the window's surface
    int drawnOutputW_ = 0, drawnOutputH_ = 0;
    SDL_Rect drawnViewport_{0, 0, 0, 0};
    SDL_Rect viewport_{0, 0, 0, 0};
    Tessellator batch_;
    TextCache text_;
    std::vector<engine::Rect> clips_;
    bool clipEmpty_ = false;
    bool inFrame_ = false;
    Stats current_, last_;
    long long framesRendered_ = 0;
    Uint64 beginTicks_ = 0;
    double lastRenderSeconds_ = 0;
};

}  // namespace sdl
