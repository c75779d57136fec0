#include "engine/render/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"

namespace engine::render {
namespace {

// The locations must match the attribute indices set in the constructor. On a canvas 800 wide, x =
// 200 gives 200 / 800 * 2 - 1 = -0.5. The Kind in aStyle.y is not passed on, since each kind is
// drawn by its own program.
constexpr const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec3 aStyle;
uniform vec2 uCanvasSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vOutline;
out float vOutlineWidth;
out float vPixel;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vOutline = aOutline;
    vOutlineWidth = aStyle.x;
    vPixel = aStyle.z;
    // Canvas pixels, y down, to clip space, y up.
    gl_Position = vec4(aPosition.x / uCanvasSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uCanvasSize.y * 2.0, 0.0, 1.0);
}
)";

// One program a kind, each as short as it can be: a software rasteriser runs every instruction of a
// shader for every pixel, branches or not.
constexpr const char* GLYPH_SHADER = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// The atlas holds premultiplied colour, but Paint's blending multiplies by alpha itself, so the
// colour is divided back first: a texel of red 0.25 at alpha 0.5 becomes red 0.5, and blending
// makes it 0.25 again. The test keeps empty texels from dividing by zero.
constexpr const char* SPRITE_SHADER = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    vec4 texel = texture(uAtlas, vUv);
    vec3 rgb = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);
    outColor = vec4(rgb * vColor.rgb, texel.a * vColor.a);
}
)";

// A rounded rectangle by its signed distance: its coverage eases from 1 to 0 across the edge, over
// a shown pixel (or over a shadow's blur); an outline along the inside of its edge.
constexpr const char* SHAPE_SHADER = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vOutline;
in float vOutlineWidth;
in float vPixel;
out vec4 outColor;
void main() {
    vec2 q = abs(vUv) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float edge = max(vShape.w, 0.5 * vPixel);
    float coverage = 1.0 - smoothstep(-edge, edge, d);
    float inner = clamp(0.5 - (d + vOutlineWidth) / vPixel, 0.0, 1.0);
    vec4 color = mix(vOutline, vColor, inner);
    outColor = vec4(color.rgb, color.a * coverage);
}
)";

// The UI layer over the frame: its pixels as they are, premultiplied by their coverage, one to one.
constexpr const char* LAYER_VERTEX_SHADER = R"(#version 300 es
void main() {
    // One triangle over the whole drawable.
    gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0, 0.0, 1.0);
}
)";

constexpr const char* LAYER_FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
uniform sampler2D uLayer;
out vec4 outColor;
void main() {
    outColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0);
}
)";

/// The texture unit the UI layer is read from, apart from the atlases'.
constexpr GLint LAYER_UNIT = 2;

// The first active root with a Canvas decides the size for the whole UI; a Canvas further down the
// tree is not looked for.
glm::vec2 CanvasSizeOf(const Scene& scene) {
    for (const Object* root : scene.Roots())
        if (const auto* canvas = root->GetComponent<ui::Canvas>(); canvas && root->ActiveSelf())
            return canvas->Size();
    return ui::Canvas::DEFAULT_SIZE;
}

}  // namespace

struct UiRenderer::Gl {
    GLuint programs[UiVertex::KINDS] = {};
    GLint canvasSizes[UiVertex::KINDS] = {-1, -1, -1};
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint glyphs = 0;
    GLuint sprites = 0;
    int spritesSize = 0;
    GLuint composed = 0;  ///< the composed frame, kept
    GLuint composedColor = 0;
    GLenum composedFormat = GL_RGBA8;
    glm::ivec2 composedSize{0};
    /// The UI alone, kept: its colours premultiplied by their coverage, over nothing.
    GLuint layer = 0;
    GLuint layerTexture = 0;
    glm::ivec2 layerSize{0};
    GLuint layerProgram = 0;
    GLuint emptyArray = 0;
};

namespace {

/// A square texture holding `pixels` (`size` × `size`).
GLuint MakeTexture(GLenum filter, GLint format, GLenum channels, int size, const std::uint8_t* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed. GL's default alignment of 4 would skew one-byte texels whenever the
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, size, size, 0, channels, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

/// Uploads the rows [first, end) of a square image of `size` pixels of `bytes` bytes each.
void UploadRows(std::pair<int, int> rows, int size, GLenum channels, int bytes, const std::uint8_t* pixels) {
    // The texture must already be bound to the active unit. An empty range means that nothing
    // changed since the last upload.
    const auto [first, end] = rows;
    if (first >= end)
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Whole rows are sent, so the source needs only a start offset: row 10 of a 512 pixel image at
    // 4 bytes begins at byte 10 * 512 * 4 = 20480. The cast comes first so that the product is not
    // worked out in int.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, size, end - first, channels, GL_UNSIGNED_BYTE,
                    pixels + static_cast<std::size_t>(first) * size * bytes);
}

}  // namespace

UiRenderer::UiRenderer(Font& font) : UiRenderer(font, font) {}

UiRenderer::UiRenderer(Font& regular, Font& bold)
    : _atlas(regular, bold), _batch(_atlas, &_sprites), _gl(std::make_unique<Gl>()) {
    const char* fragmentShaders[UiVertex::KINDS] = {GLYPH_SHADER, SPRITE_SHADER, SHAPE_SHADER};
    for (int kind = 0; kind < UiVertex::KINDS; ++kind) {
        const GLuint program = BuildProgram("UI", VERTEX_SHADER, fragmentShaders[kind]);
        _gl->programs[kind] = program;
        _gl->canvasSizes[kind] = glGetUniformLocation(program, "uCanvasSize");
        glUseProgram(program);
        // Glyphs read texture unit 0, sprites unit 1.
        glUniform1i(glGetUniformLocation(program, "uAtlas"), kind == UiVertex::SPRITE ? 1 : 0);
    }

    glGenVertexArrays(1, &_gl->vertexArray);
    glBindVertexArray(_gl->vertexArray);
    glGenBuffers(1, &_gl->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _gl->vertexBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UiVertex, position));
    attribute(1, 2, offsetof(UiVertex, uv));
    attribute(2, 4, offsetof(UiVertex, color));
    attribute(3, 4, offsetof(UiVertex, shape));
    attribute(4, 4, offsetof(UiVertex, outline));
    attribute(5, 3, offsetof(UiVertex, style));
    glBindVertexArray(0);

    // Glyphs are rendered at their shown size and placed on whole pixels, one texel to a pixel: the
    // nearest texel is the one a filter would give, at a quarter of the lookups. Pictures are too,
    // but they are also moved and scaled by animations, which want them filtered.
    _gl->layerProgram = BuildProgram("UI layer", LAYER_VERTEX_SHADER, LAYER_FRAGMENT_SHADER);
    glUseProgram(_gl->layerProgram);
    glUniform1i(glGetUniformLocation(_gl->layerProgram, "uLayer"), LAYER_UNIT);
    glUseProgram(0);
    glGenVertexArrays(1, &_gl->emptyArray);

    _gl->glyphs = MakeTexture(GL_NEAREST, GL_R8, GL_RED, _atlas.Size(), _atlas.Pixels().data());
    _gl->sprites = MakeTexture(GL_LINEAR, GL_RGBA8, GL_RGBA, _sprites.Size(), _sprites.Pixels().data());
    _gl->spritesSize = _sprites.Size();
    _atlas.TakeChangedRows();
    _sprites.TakeChangedRows();
}

UiRenderer::~UiRenderer() {
    glDeleteTextures(1, &_gl->glyphs);
    glDeleteTextures(1, &_gl->sprites);
    glDeleteFramebuffers(1, &_gl->composed);
    glDeleteRenderbuffers(1, &_gl->composedColor);
    glDeleteFramebuffers(1, &_gl->layer);
    glDeleteTextures(1, &_gl->layerTexture);
    glDeleteProgram(_gl->layerProgram);
    glDeleteVertexArrays(1, &_gl->emptyArray);
    glDeleteBuffers(1, &_gl->vertexBuffer);
    glDeleteVertexArrays(1, &_gl->vertexArray);
    for (const GLuint program : _gl->programs) glDeleteProgram(program);
}

CanvasFit UiRenderer::Prepare(Scene& scene, glm::ivec2 drawableSize) {
    ui::LayoutPass(scene);
    const CanvasFit fit = CanvasFit::Of(CanvasSizeOf(scene), glm::vec2(drawableSize));
    if (fit.scale <= 0)
        return fit;
    _batch.Build(scene, fit.scale);
    glActiveTexture(GL_TEXTURE1);
    if (_sprites.Size() != _gl->spritesSize) {
        // The image grew: a texture of its new size, with all it holds.
        glDeleteTextures(1, &_gl->sprites);
        _gl->sprites = MakeTexture(GL_LINEAR, GL_RGBA8, GL_RGBA, _sprites.Size(), _sprites.Pixels().data());
        _gl->spritesSize = _sprites.Size();
        _sprites.TakeChangedRows();
    }
    glBindTexture(GL_TEXTURE_2D, _gl->sprites);
    UploadRows(_sprites.TakeChangedRows(), _sprites.Size(), GL_RGBA, 4, _sprites.Pixels().data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _gl->glyphs);
    UploadRows(_atlas.TakeChangedRows(), _atlas.Size(), GL_RED, 1, _atlas.Pixels().data());
    return fit;
}

// The canvas's place in GL pixels. Paint's viewport and FindChanges both take it from here, so
// that the areas found and the pixels drawn share one rounding.
UiRenderer::Area UiRenderer::CanvasArea(const CanvasFit& fit, glm::ivec2 drawableSize) {
    // Whole pixels; GL counts rows from the bottom.
    const int left = static_cast<int>(std::lround(fit.origin.x));
    const int top = static_cast<int>(std::lround(fit.origin.y));
    const int width = static_cast<int>(std::lround(fit.Size().x));
    const int height = static_cast<int>(std::lround(fit.Size().y));
    // With a drawable 600 high, a top of 40 and a height of 500, the bottom is 600 - 40 - 500 =
    // 60.
    const int bottom = drawableSize.y - top - height;
    return {{left, bottom}, {left + width, bottom + height}};
}

namespace {

void Scissor(const ScenePass::Area& area) {
    glScissor(area.min.x, area.min.y, area.max.x - area.min.x, area.max.y - area.min.y);
}

}  // namespace

void UiRenderer::Paint(const CanvasFit& fit, glm::ivec2 drawableSize, UiBackdrop backdrop,
                       const std::vector<Area>& areas) {
    if (backdrop == UiBackdrop::Opaque)
        PaintBackdrop(fit, drawableSize, areas);
    PaintPieces(fit, drawableSize, areas);
}

void UiRenderer::PaintBackdrop(const CanvasFit& fit, glm::ivec2 drawableSize,
                               const std::vector<Area>& areas) {
    const Area canvas = CanvasArea(fit, drawableSize);
    glEnable(GL_SCISSOR_TEST);
    for (const Area& area : areas) {
        Scissor(area);
        glClearColor(_bars.r, _bars.g, _bars.b, _bars.a);
        glClear(GL_COLOR_BUFFER_BIT);
        const Area shown{glm::max(area.min, canvas.min), glm::min(area.max, canvas.max)};
        if (fit.scale <= 0 || shown.Empty())
            continue;
        Scissor(shown);
        glClearColor(_background.r, _background.g, _background.b, _background.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void UiRenderer::PaintPieces(const CanvasFit& fit, glm::ivec2 drawableSize, const std::vector<Area>& areas) {
    const Area canvas = CanvasArea(fit, drawableSize);
    const auto scissor = Scissor;
    const auto inCanvas = [&](const Area& area) {
        return Area{glm::max(area.min, canvas.min), glm::min(area.max, canvas.max)};
    };
    glEnable(GL_SCISSOR_TEST);
    const std::vector<UiVertex>& vertices = _batch.Vertices();
    if (fit.scale > 0 && !vertices.empty()) {
        glViewport(canvas.min.x, canvas.min.y, canvas.max.x - canvas.min.x, canvas.max.y - canvas.min.y);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, _gl->sprites);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _gl->glyphs);
        glBindVertexArray(_gl->vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _gl->vertexBuffer);
        // A fresh store each frame: the driver need not wait for the last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        for (int kind = 0; kind < UiVertex::KINDS; ++kind) {
            glUseProgram(_gl->programs[kind]);
            glUniform2f(_gl->canvasSizes[kind], fit.canvasSize.x, fit.canvasSize.y);
        }
        for (const Area& area : areas) {
            const Area shown = inCanvas(area);
            if (shown.Empty())
                continue;
            scissor(shown);
            for (const UiDraw& draw : _batch.Draws()) {
                glUseProgram(_gl->programs[draw.kind]);
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draw.first), static_cast<GLsizei>(draw.count));
            }
        }
        glBindVertexArray(0);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
}

// Paints everything each time and neither reads nor updates the frame kept for Compose.
CanvasFit UiRenderer::Draw(Scene& scene, glm::ivec2 drawableSize, UiBackdrop backdrop) {
    const CanvasFit fit = Prepare(scene, drawableSize);
    Paint(fit, drawableSize, backdrop, {Area{{0, 0}, drawableSize}});
    return fit;
}

namespace {

/// Merges `area` into `areas`, with every one it overlaps, so that the list's areas stay apart.
void Add(std::vector<ScenePass::Area>& areas, ScenePass::Area area) {
    if (area.Empty())
        return;
    for (std::size_t i = 0; i < areas.size();) {
        const ScenePass::Area& other = areas[i];
        // Strict comparisons: areas that only share an edge have no pixel in common and stay
        // separate.
        if (area.min.x < other.max.x && other.min.x < area.max.x && area.min.y < other.max.y &&
            other.min.y < area.max.y) {
            // (0,0)-(10,10) and (5,5)-(20,8) become (0,0)-(20,10). This has to be worked out
            // before the erase, since `other` refers into the list.
            area = {glm::min(area.min, other.min), glm::max(area.max, other.max)};
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown area may now reach ones already passed, so the search starts over. Each
            // restart has removed an area, so it ends.
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(area);
}

// The first factor is 64 bits wide, and so is the product. Without the Empty test, an area
// inverted both ways would count as positive.
std::int64_t Size(const ScenePass::Area& area) {
    return area.Empty() ? 0 : std::int64_t{area.max.x - area.min.x} * (area.max.y - area.min.y);
}

// Positions are part of the bytes, so a piece that moved counts as changed. Equal uvs mean equal
// pictures only while the atlases keep their contents, which is why Compose compares their
// generations before it relies on this.
bool SamePiece(const UiPiece& a, const std::vector<UiVertex>& aVertices, const UiPiece& b,
               const std::vector<UiVertex>& bVertices) {
    // UiVertex is floats only, no padding: the same bytes are the same pixels.
    return a.kind == b.kind && a.count == b.count &&
           std::memcmp(aVertices.data() + a.first, bVertices.data() + b.first, a.count * sizeof(UiVertex)) ==
               0;
}

/// How far ahead a piece is looked for in the other frame before it counts as changed.
constexpr std::size_t LOOK_AHEAD = 32;
/// More areas than this are composed as the one that holds them all.
constexpr std::size_t MAX_AREAS = 8;

}  // namespace

// Adds to `damage` where pieces came, went or changed. The last frame's bounds are placed with
// this frame's fit, so it may only run when Compose found the two frames' fits equal.
void UiRenderer::FindChanges(const CanvasFit& fit, glm::ivec2 drawableSize, std::vector<Area>& damage) const {
    const Area canvas = CanvasArea(fit, drawableSize);
    // Taken from the rounded canvas, as the viewport is, rather than from fit.scale.
    const glm::vec2 perCanvasPixel = glm::vec2(canvas.max - canvas.min) / fit.canvasSize;
    const auto add = [&](const UiPiece& piece) {
        // Canvas pixels, y down, to whole drawable pixels, y up, a pixel more around for rounding.
        const glm::vec2 low =
            glm::vec2(canvas.min.x, canvas.max.y) + glm::vec2(1, -1) * piece.bounds.min * perCanvasPixel;
        const glm::vec2 high =
            glm::vec2(canvas.min.x, canvas.max.y) + glm::vec2(1, -1) * piece.bounds.max * perCanvasPixel;
        // Turning y over makes the bounds' min the upper edge, so the corners swap their y. On an
        // 800 × 600 canvas shown one to one at the origin, bounds (10,20)-(30,50) give low
        // (10,580) and high (30,550), hence the area (9,549)-(31,581).
        const glm::ivec2 min = glm::ivec2(glm::floor(glm::vec2(low.x, high.y))) - 1;
        const glm::ivec2 max = glm::ivec2(glm::ceil(glm::vec2(high.x, low.y))) + 1;
        Add(damage, {glm::max(min, canvas.min), glm::min(max, canvas.max)});
    };
    // The two frames' pieces matched in order (a common subsequence): outside the pieces left
    // unmatched, every pixel is covered by the same pieces in the same order, so it is unchanged.
    const std::vector<UiVertex>& vertices = _batch.Vertices();
    const std::vector<UiPiece>& pieces = _batch.Pieces();
    // `was` walks the last frame's pieces and `is` this frame's; whatever lies before them is
    // matched or already added.
    std::size_t was = 0, is = 0;
    while (was < _lastPieces.size() && is < pieces.size()) {
        const auto same = [&](std::size_t a, std::size_t b) {
            return SamePiece(_lastPieces[a], _lastVertices, pieces[b], vertices);
        };
        if (same(was, is)) {
            ++was;
            ++is;
            continue;
        }
        // A run of pieces that came, or one that went, before the next match; else one changed.
        std::size_t came = 0, went = 0;
        // Starts at 1 because the pair at 0 has just failed. `came` ends as the number of new
        // pieces before the match, 0 when there is none.
        for (std::size_t k = 1; k <= LOOK_AHEAD && !came && is + k < pieces.size(); ++k)
            if (same(was, is + k))
                came = k;
        for (std::size_t k = 1; k <= LOOK_AHEAD && !went && was + k < _lastPieces.size(); ++k)
            if (same(was + k, is))
                went = k;
        // The shorter run wins. With A B C before and A X B C now, B meets X; B is found one
        // further on, so came = 1, only X is added, and B and C match again.
        if (came && (!went || came <= went)) {
            for (; came > 0; --came) add(pieces[is++]);
        } else if (went) {
            for (; went > 0; --went) add(_lastPieces[was++]);
        } else {
            // Changed in place: the old bounds have to be cleared of the piece and the new ones
            // painted, as it may have moved.
            add(_lastPieces[was++]);
            add(pieces[is++]);
        }
    }
    // What is left over in either list has no partner in the other.
    for (; was < _lastPieces.size(); ++was) add(_lastPieces[was]);
    for (; is < pieces.size(); ++is) add(pieces[is]);
}

// True when the kept pixels are still there. False means new storage with undefined contents, and
// leaves the composed framebuffer bound for drawing, so the caller must have noted its own binding
// before.
bool UiRenderer::PrepareTarget(glm::ivec2 drawableSize) {
    Gl& gl = *_gl;
    if (gl.composedSize == drawableSize)
        return true;
    if (!gl.composed) {
        // The drawable's colour format, so that the 3D pass's frame may be resolved into it.
        GLint destination = 0, alpha = 0;
        // Asks about the framebuffer bound now, so it must run before the composed one is bound
        // below. The default framebuffer names its colour buffer GL_BACK, others an attachment.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER,
                                              destination ? GL_COLOR_ATTACHMENT0 : GL_BACK,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        gl.composedFormat = alpha == 8 ? GL_RGBA8 : GL_RGB8;
        glGenFramebuffers(1, &gl.composed);
        glGenRenderbuffers(1, &gl.composedColor);
    }
    gl.composedSize = drawableSize;
    glBindRenderbuffer(GL_RENDERBUFFER, gl.composedColor);
    glRenderbufferStorage(GL_RENDERBUFFER, gl.composedFormat, drawableSize.x, drawableSize.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.composed);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.composedColor);
    if (const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError("the frame cannot be composed (framebuffer status " + std::to_string(status) + ")");
    return false;
}

bool UiRenderer::PrepareLayer(glm::ivec2 drawableSize) {
    Gl& gl = *_gl;
    if (gl.layerSize == drawableSize)
        return true;
    if (!gl.layer)
        glGenFramebuffers(1, &gl.layer);
    glDeleteTextures(1, &gl.layerTexture);
    glGenTextures(1, &gl.layerTexture);
    glBindTexture(GL_TEXTURE_2D, gl.layerTexture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, drawableSize.x, drawableSize.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.layerSize = drawableSize;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.layer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.layerTexture, 0);
    if (const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError("the UI cannot be drawn into a layer (framebuffer status " +
                          std::to_string(status) + ")");
    return false;
}

void UiRenderer::PaintLayer(const std::vector<Area>& areas) {
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0 + LAYER_UNIT);
    glBindTexture(GL_TEXTURE_2D, _gl->layerTexture);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(_gl->layerProgram);
    glBindVertexArray(_gl->emptyArray);
    for (const Area& area : areas) {
        Scissor(area);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0 + LAYER_UNIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

namespace {

/// Merges the areas into the one that holds them all when they are many, or into the whole when
/// they cover most of it: one pass over the lot costs less then. Returns the pixels they cover.
std::int64_t Settle(std::vector<ScenePass::Area>& areas, const ScenePass::Area& whole) {
    std::int64_t total = 0;
    for (const ScenePass::Area& area : areas) total += Size(area);
    if (areas.size() > MAX_AREAS || total * 3 > Size(whole) * 2) {
        ScenePass::Area all = areas.front();
        for (const ScenePass::Area& area : areas)
            all = {glm::min(all.min, area.min), glm::max(all.max, area.max)};
        areas = {total * 3 > Size(whole) * 2 ? whole : all};
        total = Size(areas.front());
    }
    return total;
}

}  // namespace

CanvasFit UiRenderer::Compose(Scene& scene, ScenePass& scenePass, glm::ivec2 drawableSize) {
    _composed = 0;
    if (drawableSize.x <= 0 || drawableSize.y <= 0)
        return CanvasFit::Of(CanvasSizeOf(scene), glm::vec2(drawableSize));
    GLint destination = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    const bool shown = scenePass.Render(scene, drawableSize);
    const CanvasFit fit = Prepare(scene, drawableSize);
    const UiBackdrop backdrop = shown ? UiBackdrop::None : UiBackdrop::Opaque;
    const Composition now{&scene,
                          &scenePass,
                          drawableSize,
                          fit.origin,
                          fit.scale,
                          backdrop,
                          _background,
                          _bars,
                          _atlas.Generation(),
                          _sprites.Generation(),
                          _drawableKeeps ? static_cast<std::uint32_t>(destination) : ~0u};

    const Area whole{{0, 0}, drawableSize};
    // The UI is drawn into a layer of its own, kept, again only where its graphics changed; the
    // frame is composed of the 3D view (or the backdrop) and the layer over it, again where either
    // changed. A layer is the graphics blended over nothing: blended over the view, it gives what
    // blending them over the view one by one gives (but for rounding).
    const bool layerKept = PrepareLayer(drawableSize) && now.scene == _last.scene &&
                           now.drawableSize == _last.drawableSize && now.origin == _last.origin &&
                           now.scale == _last.scale && now.glyphs == _last.glyphs &&
                           now.sprites == _last.sprites;
    std::vector<Area> layerDamage;
    if (!layerKept)
        layerDamage = {whole};
    else if (fit.scale > 0)
        FindChanges(fit, drawableSize, layerDamage);
    if (!layerDamage.empty())
        Settle(layerDamage, whole);
    // A drawable that keeps its pixels holds the last frame composed: it is composed into itself.
    const bool kept = (_drawableKeeps || PrepareTarget(drawableSize)) && now == _last;
    std::vector<Area> damage;
    if (kept) {
        if (shown)
            for (const Area& area : scenePass.Redrawn()) Add(damage, area);
        for (const Area& area : layerDamage) Add(damage, area);
    } else {
        damage = {whole};
    }
    const std::int64_t total = damage.empty() ? 0 : Settle(damage, whole);

    if (!layerDamage.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, _gl->layer);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        for (const Area& area : layerDamage) {
            Scissor(area);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        PaintPieces(fit, drawableSize, layerDamage);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _drawableKeeps ? static_cast<GLuint>(destination) : _gl->composed);
    if (!damage.empty()) {
        if (shown)
            scenePass.CopyInto(damage);
        else
            PaintBackdrop(fit, drawableSize, damage);
        PaintLayer(damage);
    }
    if (!_drawableKeeps) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _gl->composed);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(destination));
        glBlitFramebuffer(0, 0, drawableSize.x, drawableSize.y, 0, 0, drawableSize.x, drawableSize.y,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(destination));

    _last = now;
    _lastVertices = _batch.Vertices();
    _lastPieces = _batch.Pieces();
    _composed = static_cast<float>(total) / static_cast<float>(Size(whole));
    return fit;
}

// Reads the framebuffer bound for reading, as four bytes a pixel with the top row first.
std::vector<std::uint8_t> UiRenderer::ReadPixels(glm::ivec2 drawableSize) {
    const auto width = static_cast<std::size_t>(drawableSize.x);
    const auto height = static_cast<std::size_t>(drawableSize.y);
    std::vector<std::uint8_t> bottomUp(width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawableSize.x, drawableSize.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> pixels(bottomUp.size());
    // GL returns the bottom row first: of 3 rows, row 0 of the result comes from row 3 - 1 - 0 =
    // 2.
    for (std::size_t row = 0; row < height; ++row)
        std::copy_n(bottomUp.data() + (height - 1 - row) * width * 4, width * 4,
                    pixels.data() + row * width * 4);
    return pixels;
}

}  // namespace engine::render
