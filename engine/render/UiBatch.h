#pragma once
/// The UI pass's geometry, built on the CPU: every active canvas of the scene as one list of
/// triangles in canvas pixels, drawn in drawing order (a parent before its children, siblings in
/// order, each object's graphics in component order), in as few draw calls as the three kinds of
/// quad allow: a graphic moves ahead of earlier ones it does not overlap, so that graphics of one
/// kind gather into one draw.
///   Image: a sprite, tinted by its colour, at the size it is shown (kept to its own shape when
///          asked); or a shape of its colour over its rect: a plain rectangle, or a rounded one with
///          an outline, drawn by its signed distance in the fragment shader, with its drop shadow
///          under it. Every quad covers only its own rect (a shape's one pixel more for its smooth
///          edge, a shadow its offset and blur); a large shape's middle is drawn flat apart from the
///          ring along its edge. The fill amount cuts an image from the left, or to
///          a sector from twelve o'clock, clockwise (triangles of the sector's polygon).
///   Text:  its glyphs in its colour, face and font size (canvas pixels), shaped (see Shaper: marks
///          on their letters, joined scripts, right-to-left runs in visual order, fonts standing in
///          for scripts the face lacks) and laid out as Text says (wrapped where ICU lets a line
///          end, or single-line, aligned, shrunk to fit down to its best-fit minimum), its outline
///          glyphs under them; colour glyphs (emoji) in their own colours, as sprites. The focused
///          input field's label gets a blinking caret (real time) and a line under the text being
///          composed. A single-line text too wide for its rect (at its best-fit minimum, if any) is
///          cut to it with an ellipsis between two characters, keeping its start, or its end while
///          a field edits it; a wrapped text that does not fit even at its best-fit minimum breaks
///          its longest words between characters; no label shows more than MAX_SHOWN_UNITS of its
///          text (see LabelCut.h). Only what is shown is shaped and laid out.
/// An object's scale and rotation (see CanvasTransform) move it and everything below it; a
/// CanvasGroup's alpha fades them; a held Button draws 0.95 times its size about its centre, its
/// own graphics at 0.85 of their colour. Text under an even scale is drawn from glyphs of its
/// scaled size, so it stays sharp. Inactive objects, objects being destroyed and disabled graphics
/// draw nothing; inactive objects draw none of their children either.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Shaper.h"
#include "engine/platform/Text.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace engine::render {

class GlyphAtlas;
class UiSprites;

struct UiVertex {
    /// What the fragment shader draws: each kind has a shader program of its own.
    enum Kind : int {
        GLYPH = 0,   ///< coverage from the glyph atlas (plain rectangles read its solid block)
        SPRITE = 1,  ///< colour from the sprite atlas, premultiplied
        SHAPE = 2,   ///< a rounded rectangle by its signed distance
    };
    static constexpr int KINDS = 3;

    glm::vec2 position;  ///< canvas pixels, y down, where it is drawn
    /// Glyphs: into the glyph atlas; sprites: into the sprite atlas; shapes: the point from the
    /// shape's centre, canvas pixels, before scale and rotation.
    glm::vec2 uv;
    glm::vec4 color;  ///< straight (not premultiplied) alpha
    /// Shapes: half width, half height, corner radius, softness (canvas pixels; 0 a sharp edge, more
    /// a shadow's blur).
    glm::vec4 shape{0.0f};
    glm::vec4 outline{0.0f};  ///< shapes: the outline's colour (the fill's when there is none)
    /// x: the outline's width (canvas pixels); y: the Kind; z: shapes: a shown pixel in the shape's
    /// own units, the width of its smooth edge.
    glm::vec3 style{0.0f};
};

/// One draw call: `count` vertices from `first`, all of one kind.
struct UiDraw {
    int kind = UiVertex::GLYPH;
    std::size_t first = 0;
    std::size_t count = 0;
};

/// The vertices of one graphic of one kind, as they are drawn: `count` from `first`, all within
/// `bounds` (canvas pixels).
struct UiPiece {
    int kind = UiVertex::GLYPH;
    std::size_t first = 0;
    std::size_t count = 0;
    ui::Rect bounds;
};

class UiBatch {
public:
    /// Glyphs come from `atlas` and pictures from `sprites` (nullptr: images draw their shape
    /// instead); both must outlive the batch.
    explicit UiBatch(GlyphAtlas& atlas, UiSprites* sprites = nullptr) : _atlas(atlas), _sprites(sprites) {}

    /// Rebuilds the triangles of the scene. `pixelsPerCanvasPixel` is the scale the canvas is shown
    /// at: glyphs and pictures are rendered at their shown size and placed on whole shown pixels, so
    /// they stay sharp. Run the layout pass first. When an atlas fills up it is cleared and the frame
    /// built again; a frame that needs more than an atlas holds draws what fits.
    void Build(Scene& scene, float pixelsPerCanvasPixel);
    /// Three vertices a triangle, six a rectangle, in the order they are drawn.
    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    /// The draw calls that draw them, in order.
    const std::vector<UiDraw>& Draws() const { return _draws; }
    /// The same vertices by graphic, in the order they are drawn: what two frames are told apart by.
    const std::vector<UiPiece>& Pieces() const { return _pieces; }

private:
    /// What an object passes on to what it holds.
    struct Frame {
        ui::Rect rect;
        ui::CanvasTransform pose;
        float alpha = 1;
    };
    /// A text shaped and laid out in shown pixels, kept while what it was made from stays the same.
    struct TextLayout {
        struct Line {
            glm::vec2 start{0.0f};  ///< the pen at the line's left end, on its baseline, from the rect's min
            std::size_t first = 0;  ///< its glyphs in `glyphs`, in visual order
            std::size_t count = 0;
            float width = 0;
        };
        // What it was made from.
        std::uint64_t revision = 0;  ///< the label's text (Text::Revision)
        bool keepsEnd = false;       ///< a cut keeps the text's end in view (a field being edited)
        float fontSize = 0;
        float minSize = 0;
        glm::vec2 box{0.0f};
        float scale = 0;
        bool bold = false;
        bool singleLine = false;
        int horizontal = 0;
        int vertical = 0;
        // What it is.
        bool cut = false;         ///< the text did not fit: part of it stands in an ellipsis
        bool breakWords = false;  ///< words wider than the rect break between characters
        int pixelSize = 1;
        LineMetrics metrics;
        std::u16string shown;                 ///< the text as cut to the label; on one line, breaks as spaces
        std::vector<text::LineBreak> breaks;  ///< where its lines may end (wrapped labels)
        ShapedText shaped;                    ///< at `pixelSize`
        std::vector<PlacedGlyph> glyphs;      ///< line by line
        std::vector<Line> lines;
        std::uint64_t builtIn = 0;  ///< the last build that used it
    };

    /// Quads of one graphic and one kind, one after another in drawing order.
    struct Unit {
        int kind = UiVertex::GLYPH;
        std::uint64_t graphic = 0;
        std::size_t first = 0;  ///< in `_drawn`
        std::size_t count = 0;
        ui::Rect bounds{glm::vec2(1e30f), glm::vec2(-1e30f)};
        int depth = 0;  ///< how many changes of kind must be drawn before it
    };

    /// False when an atlas ran out of room.
    bool BuildOnce(Scene& scene);
    void Walk(const Object& object, const Frame& parent);
    /// Orders the units into draw calls.
    void Gather();
    /// Appends a triangle of `kind` (each vertex from `style`, its place and uv set) to its unit.
    void AddTriangle(const ui::CanvasTransform& pose, const glm::vec2 (&points)[3], const glm::vec2 (&uvs)[3],
                     const UiVertex& style);
    void AddQuad(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                 glm::vec2 uvMax, const UiVertex& style);
    /// The quad from `min` to `max` but for `inner`, in four strips; uvs are points from `center`.
    void AddRing(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, const ui::Rect& inner,
                 glm::vec2 center, const UiVertex& style);
    /// The sector of the quad from twelve o'clock clockwise over `fill` of a turn, about its centre.
    void AddSector(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                   glm::vec2 uvMax, float fill, const UiVertex& style);
    void AddRect(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, const glm::vec4& color);
    void AddImage(const ui::Image& image, const Frame& frame, glm::vec4 color);
    void AddShape(const ui::Image& image, const Frame& frame, const glm::vec4& color);
    void AddSprite(const ui::Image& image, const Frame& frame, const glm::vec4& color);
    void AddText(const ui::Text& text, const Frame& frame, glm::vec4 color);
    /// The layout of `text` in a rect of `box` shown pixels, made again only when something changed;
    /// a cut keeps the end of the text in view when `keepsEnd`.
    const TextLayout& LayoutOf(const ui::Text& text, glm::vec2 box, bool keepsEnd);
    /// Breaks the text into lines at `pixelSize`; true when the block fits `box`.
    bool Lay(TextLayout& layout, int pixelSize, glm::vec2 box);
    float Advance(char32_t codepoint, int pixelSize, bool bold);

    GlyphAtlas& _atlas;
    UiSprites* _sprites;
    std::vector<UiVertex> _drawn;  ///< in drawing order
    std::vector<Unit> _units;
    std::uint64_t _graphic = 0;  ///< counts the graphics drawn, to tell units apart
    std::vector<UiVertex> _vertices;
    std::vector<UiDraw> _draws;
    std::vector<UiPiece> _pieces;
    std::unordered_map<const ui::Text*, TextLayout> _layouts;
    std::unordered_map<std::uint64_t, float> _advances;
    std::vector<float> _prefix;  ///< a layout's widths from its text's start, unit by unit
    std::uint64_t _build = 0;
    float _scale = 1;
    bool _atlasFull = false;
    bool _spritesFull = false;
};

}  // namespace engine::render
