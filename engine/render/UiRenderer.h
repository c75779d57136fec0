#pragma once
/// The UI pass on OpenGL ES 3: lays out the scene's canvases, builds their triangles (see UiBatch)
/// and draws them letterboxed into the current drawable, in one draw call from one dynamic vertex
/// buffer, the glyph atlas texture and the sprite atlas texture; rounded shapes and their shadows
/// are worked out per pixel by one fragment shader, over their own rects only. Over a 3D view
/// (ScenePass) it paints no backdrop, so the scene shows through wherever no graphic covers it.
///
/// Compose puts the 3D view and the UI together in a frame of the renderer's own, kept from frame
/// to frame, and redraws only what changed: where the 3D pass drew again, and the rects of the
/// graphics whose triangles differ from the last frame's (where they were and where they are).
/// The UI is drawn into a layer of its own, kept too, again only where its graphics changed; the
/// frame is then composed, where the view or the UI changed, of the 3D view copied in and the
/// layer over it, with the same pixels a whole frame gets; then the kept frame is copied into the
/// drawable. A change of the drawable's size, the
/// canvas's fit, the backdrop, the scene, the 3D pass or an atlas's contents composes everything
/// again.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/CanvasFit.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderError.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiBatch.h"
#include "engine/render/UiSprites.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Font;
class Scene;
}  // namespace engine

namespace engine::render {

/// What the UI pass paints behind the canvas's graphics.
enum class UiBackdrop {
    Opaque,  ///< the bars beside the canvas and the canvas's background colour: nothing under the UI
    None,    ///< nothing: the graphics go over what the drawable shows already (the 3D view)
};

class UiRenderer {
public:
    /// Needs a current OpenGL ES 3 context, which must outlive the renderer. Text uses `font` for
    /// every label, bold or not; it must outlive the renderer too. Throws RenderError when the
    /// shaders do not build.
    explicit UiRenderer(Font& font);
    /// The same, with `regular` for plain labels and `bold` for bold ones.
    UiRenderer(Font& regular, Font& bold);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// The colour of the canvas behind every graphic, and of the bars beside it, for an opaque
    /// backdrop.
    void SetBackground(const ui::Color& canvas, const ui::Color& bars) {
        _background = canvas;
        _bars = bars;
    }

    /// The folder sprite paths start from (the game's content folder); until set, paths are taken
    /// as they are.
    void SetContentRoot(std::string root) { _sprites.SetRoot(std::move(root)); }

    /// Runs the layout pass and draws every active canvas of the scene into a drawable of
    /// `drawableSize` pixels, over `backdrop`. Returns where the canvas landed, in drawable pixels.
    CanvasFit Draw(Scene& scene, glm::ivec2 drawableSize, UiBackdrop backdrop = UiBackdrop::Opaque);

    /// The whole frame into the drawable (the bound framebuffer) of `drawableSize` pixels: the scene
    /// through `scenePass`, the canvases over it (over the opaque backdrop when the scene has no
    /// camera), composed again only where something changed (see above).
    CanvasFit Compose(Scene& scene, ScenePass& scenePass, glm::ivec2 drawableSize);
    /// Whether the drawable keeps its pixels from one frame to the next (see Window::KeepsFrames):
    /// Compose then composes straight into it, again only where something changed, and copies no
    /// frame of its own into it. Off unless set. The drawable must then be drawn into by Compose
    /// alone.
    void SetDrawableKeeps(bool keeps) { _drawableKeeps = keeps; }
    /// The share of the drawable the last Compose drew again, 0 (only copied) to 1.
    float LastComposed() const { return _composed; }

    /// The drawable's pixels as RGBA bytes, rows top to bottom, before the swap shows them.
    static std::vector<std::uint8_t> ReadPixels(glm::ivec2 drawableSize);

private:
    struct Gl;
    using Area = ScenePass::Area;
    /// What the last composed frame was made of, beyond its triangles.
    struct Composition {
        const Scene* scene = nullptr;
        const ScenePass* scenePass = nullptr;
        glm::ivec2 drawableSize{0};
        glm::vec2 origin{0.0f};
        float scale = 0;
        UiBackdrop backdrop = UiBackdrop::Opaque;
        ui::Color background, bars;
        std::uint64_t glyphs = 0, sprites = 0;  ///< the atlases' generations
        /// The framebuffer composed straight into when the drawable keeps its pixels, else none
        /// (~0: the frame of the renderer's own).
        std::uint32_t drawnInto = ~0u;
        bool operator==(const Composition&) const = default;
    };

    /// Lays the scene out and builds its triangles for a drawable of `drawableSize`; sends what the
    /// atlases gained.
    CanvasFit Prepare(Scene& scene, glm::ivec2 drawableSize);
    /// The canvas's own pixels in the drawable, y up.
    static Area CanvasArea(const CanvasFit& fit, glm::ivec2 drawableSize);
    /// Paints `backdrop` and draws the built triangles into the bound framebuffer, within each of
    /// `areas` (y up).
    void Paint(const CanvasFit& fit, glm::ivec2 drawableSize, UiBackdrop backdrop,
               const std::vector<Area>& areas);
    /// The opaque backdrop alone, within each of `areas`.
    void PaintBackdrop(const CanvasFit& fit, glm::ivec2 drawableSize, const std::vector<Area>& areas);
    /// The built triangles alone, blended over what the bound framebuffer holds, within each of `areas`.
    void PaintPieces(const CanvasFit& fit, glm::ivec2 drawableSize, const std::vector<Area>& areas);
    /// The UI layer blended over what the bound framebuffer holds, within each of `areas`.
    void PaintLayer(const std::vector<Area>& areas);
    /// The UI layer of `drawableSize`, made or remade when it changes; false when it was, and holds
    /// nothing yet.
    bool PrepareLayer(glm::ivec2 drawableSize);
    /// Adds to `damage` the drawable areas of the graphics that differ from the last frame's.
    void FindChanges(const CanvasFit& fit, glm::ivec2 drawableSize, std::vector<Area>& damage) const;
    /// The composed frame's target of `drawableSize`, made or remade when it changes; false when it
    /// was, and holds nothing yet.
    bool PrepareTarget(glm::ivec2 drawableSize);

    GlyphAtlas _atlas;
    UiSprites _sprites;
    UiBatch _batch;
    std::unique_ptr<Gl> _gl;
    ui::Color _background{0.68f, 0.80f, 0.90f, 1.0f};
    ui::Color _bars{0.05f, 0.05f, 0.07f, 1.0f};
    // The last composed frame.
    Composition _last;
    std::vector<UiVertex> _lastVertices;
    std::vector<UiPiece> _lastPieces;
    float _composed = 0;
    bool _drawableKeeps = false;
};

}  // namespace engine::render
