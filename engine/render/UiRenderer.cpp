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
uniform vec2 uCanvasSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // Canvas pixels, y down, to clip space, y up.
    gl_Position = vec4(aPosition.x / uCanvasSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uCanvasSize.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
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
    GLuint program = 0;
    GLint canvasSize = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint atlas = 0;
};

UiRenderer::UiRenderer(Font& font) : _atlas(font), _batch(_atlas), _gl(std::make_unique<Gl>()) {
    _gl->program = BuildProgram("UI", VERTEX_SHADER, FRAGMENT_SHADER);
    _gl->canvasSize = glGetUniformLocation(_gl->program, "uCanvasSize");
    glUseProgram(_gl->program);
    glUniform1i(glGetUniformLocation(_gl->program, "uAtlas"), 0);

    glGenVertexArrays(1, &_gl->vertexArray);
    glBindVertexArray(_gl->vertexArray);
    glGenBuffers(1, &_gl->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _gl->vertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &_gl->atlas);
    glBindTexture(GL_TEXTURE_2D, _gl->atlas);
    // Glyphs are rendered at their shown size and placed on whole pixels, one texel to a pixel: the
    // nearest texel is the one a filter would give, at a quarter of the lookups.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _atlas.Size(), _atlas.Size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
}

UiRenderer::~UiRenderer() {
    glDeleteTextures(1, &_gl->atlas);
    glDeleteBuffers(1, &_gl->vertexBuffer);
    glDeleteVertexArrays(1, &_gl->vertexArray);
    glDeleteProgram(_gl->program);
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

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _gl->atlas);
    if (_atlas.TakeChanged()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _atlas.Size(), _atlas.Size(), GL_RED, GL_UNSIGNED_BYTE,
                        _atlas.Pixels().data());
    }
    if (!vertices.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(_gl->program);
        glUniform2f(_gl->canvasSize, canvasSize.x, canvasSize.y);
        glBindVertexArray(_gl->vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _gl->vertexBuffer);
        // A fresh store each frame: the driver need not wait for the last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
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
