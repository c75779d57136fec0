/*
 * Builds GL programs from source text, turning compile and link failures into a RenderError that
 * carries the driver's log. Compile makes one shader; BuildProgram calls it twice, links the
 * results and hands the program to the caller, who then owns it. A GL context must be current.
 */
#include "engine/render/GlProgram.h"

#include <string>

#include "engine/render/RenderError.h"

namespace engine::render {
namespace {

GLuint Compile(const char* what, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Zero-filled, so the message is still a valid string if GL writes no log; longer logs are
        // cut to 1023 characters.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw RenderError(std::string("the ") + what + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader does not compile: " + log);
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(what, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(what, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // A failed fragment compile has already deleted its own shader, so just the vertex shader
        // is left to release.
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are merely marked for deletion here; GL frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw RenderError(std::string("the ") + what + " shaders do not link: " + log);
    }
    return program;
}

}  // namespace engine::render
