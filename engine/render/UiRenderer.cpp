#include "engine/render/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"

namespace engine::render {
namespace {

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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, size, size, 0, channels, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

/// Uploads the rows [first, end) of a square image of `size` pixels of `bytes` bytes each.
void UploadRows(std::pair<int, int> rows, int size, GLenum channels, int bytes, const std::uint8_t* pixels) {
    const auto [first, end] = rows;
    if (first >= end)
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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
    _gl->glyphs = MakeTexture(GL_NEAREST, GL_R8, GL_RED, _atlas.Size(), _atlas.Pixels().data());
    _gl->sprites = MakeTexture(GL_LINEAR, GL_RGBA8, GL_RGBA, _sprites.Size(), _sprites.Pixels().data());
    _atlas.TakeChangedRows();
    _sprites.TakeChangedRows();
}

UiRenderer::~UiRenderer() {
    glDeleteTextures(1, &_gl->glyphs);
    glDeleteTextures(1, &_gl->sprites);
    glDeleteBuffers(1, &_gl->vertexBuffer);
    glDeleteVertexArrays(1, &_gl->vertexArray);
    for (const GLuint program : _gl->programs) glDeleteProgram(program);
}

CanvasFit UiRenderer::Draw(Scene& scene, glm::ivec2 drawableSize, UiBackdrop backdrop) {
    ui::LayoutPass(scene);
    const glm::vec2 canvasSize = CanvasSizeOf(scene);
    const CanvasFit fit = CanvasFit::Of(canvasSize, glm::vec2(drawableSize));

    const bool opaque = backdrop == UiBackdrop::Opaque;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    if (opaque) {
        glClearColor(_bars.r, _bars.g, _bars.b, _bars.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (fit.scale <= 0)
        return fit;

    // The canvas's own pixels, whole ones; GL counts rows from the bottom.
    const int left = static_cast<int>(std::lround(fit.origin.x));
    const int top = static_cast<int>(std::lround(fit.origin.y));
    const int width = static_cast<int>(std::lround(fit.Size().x));
    const int height = static_cast<int>(std::lround(fit.Size().y));
    const int bottom = drawableSize.y - top - height;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, width, height);
    if (opaque) {
        glClearColor(_background.r, _background.g, _background.b, _background.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(left, bottom, width, height);

    _batch.Build(scene, fit.scale);
    const std::vector<UiVertex>& vertices = _batch.Vertices();

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _gl->sprites);
    UploadRows(_sprites.TakeChangedRows(), _sprites.Size(), GL_RGBA, 4, _sprites.Pixels().data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _gl->glyphs);
    UploadRows(_atlas.TakeChangedRows(), _atlas.Size(), GL_RED, 1, _atlas.Pixels().data());
    if (!vertices.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(_gl->vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _gl->vertexBuffer);
        // A fresh store each frame: the driver need not wait for the last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        bool sized[UiVertex::KINDS] = {};
        for (const UiDraw& draw : _batch.Draws()) {
            glUseProgram(_gl->programs[draw.kind]);
            if (!sized[draw.kind]) {
                glUniform2f(_gl->canvasSizes[draw.kind], canvasSize.x, canvasSize.y);
                sized[draw.kind] = true;
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draw.first), static_cast<GLsizei>(draw.count));
        }
        glBindVertexArray(0);
    }
    glDisable(GL_SCISSOR_TEST);
    return fit;
}

std::vector<std::uint8_t> UiRenderer::ReadPixels(glm::ivec2 drawableSize) {
    const auto width = static_cast<std::size_t>(drawableSize.x);
    const auto height = static_cast<std::size_t>(drawableSize.y);
    std::vector<std::uint8_t> bottomUp(width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawableSize.x, drawableSize.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> pixels(bottomUp.size());
    for (std::size_t row = 0; row < height; ++row)
        std::copy_n(bottomUp.data() + (height - 1 - row) * width * 4, width * 4,
                    pixels.data() + row * width * 4);
    return pixels;
}

}  // namespace engine::render
