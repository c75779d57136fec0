#pragma once
/// Shader programs for the passes (a header of the render module's own .cpp files: it includes GL).

#include <GLES3/gl3.h>

namespace engine::render {

/// Compiles and links a program from GLSL ES 3.00 sources. `what` names it in the RenderError
/// thrown when it does not build.
GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource);

}  // namespace engine::render
