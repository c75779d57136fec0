#pragma once
/// The UI pass's geometry, built on the CPU: every active canvas of the scene as one list of
/// triangles in canvas pixels, in drawing order (a parent before its children, siblings in order,
/// each object's graphics in component order), ready for a single draw call.
///   Image: a rectangle of its colour over its rect; the fill amount cuts it from the left.
///   Text:  its glyphs in its colour and font size (canvas pixels), lines wrapped at spaces to the
///          rect's width, each line centred, the block centred in the rect.
/// Inactive objects, objects being destroyed and disabled graphics draw nothing, nor do their
/// children.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace engine::ui {
class Text;
}

namespace engine::render {

class GlyphAtlas;

struct UiVertex {
    glm::vec2 position;  ///< canvas pixels, y down
    glm::vec2 uv;        ///< into the glyph atlas
    glm::vec4 color;     ///< straight (not premultiplied) alpha
};

class UiBatch {
public:
    /// Glyphs come from `atlas`, which must outlive the batch.
    explicit UiBatch(GlyphAtlas& atlas) : _atlas(atlas) {}

    /// Rebuilds the triangles of the scene. `pixelsPerCanvasPixel` is the scale the canvas is shown
    /// at: glyphs are rendered at their shown size and placed on whole shown pixels, so text stays
    /// sharp. Run the layout pass first. When the atlas fills up it is cleared and the frame built
    /// again; a frame that needs more glyphs than the atlas holds draws those that fit.
    void Build(Scene& scene, float pixelsPerCanvasPixel);
    /// Three vertices a triangle, six a rectangle.
    const std::vector<UiVertex>& Vertices() const { return _vertices; }

private:
    /// False when the atlas ran out of room.
    bool BuildOnce(Scene& scene);
    void Walk(const Object& object);
    void AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);
    void AddText(const ui::Text& text, const ui::Rect& rect);
    /// Shown pixels from the first glyph's pen to the last one's advance, kerning included.
    float LineWidth(const std::u32string& line, int pixelSize);
    std::vector<std::u32string> WrapLines(const std::u32string& text, int pixelSize, float width);

    GlyphAtlas& _atlas;
    std::vector<UiVertex> _vertices;
    float _scale = 1;
    bool _atlasFull = false;
};

}  // namespace engine::render
