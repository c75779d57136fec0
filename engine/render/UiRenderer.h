#pragma once
/// The UI pass on OpenGL ES 3: lays out the scene's canvases, builds their triangles (see UiBatch)
/// and draws them letterboxed into the current drawable, in one draw call from one dynamic vertex
/// buffer, the glyph atlas texture and the sprite atlas texture; rounded shapes and their shadows
/// are worked out per pixel by one fragment shader, over their own rects only. Over a 3D view
/// (ScenePass) it paints no backdrop, so the scene shows through wherever no graphic covers it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/CanvasFit.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderError.h"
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

    /// The drawable's pixels as RGBA bytes, rows top to bottom, before the swap shows them.
    static std::vector<std::uint8_t> ReadPixels(glm::ivec2 drawableSize);

private:
    struct Gl;

    GlyphAtlas _atlas;
    UiSprites _sprites;
    UiBatch _batch;
    std::unique_ptr<Gl> _gl;
    ui::Color _background{0.68f, 0.80f, 0.90f, 1.0f};
    ui::Color _bars{0.05f, 0.05f, 0.07f, 1.0f};
};

}  // namespace engine::render
