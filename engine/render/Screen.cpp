/*
 * Keeps one size for the whole process in a function's static; the first call, read or write, also
 * registers the reset to the default.
 */
#include "engine/render/Screen.h"

#include "engine/core/ProcessState.h"

namespace engine::render {
namespace {

glm::ivec2& Stored() {
    static glm::ivec2 size = Screen::DEFAULT_SIZE;
    static const bool resets = (OnProcessReset([] { size = Screen::DEFAULT_SIZE; }), true);
    (void)resets;
    return size;
}

}  // namespace

glm::ivec2 Screen::Size() {
    return Stored();
}

void Screen::SetSize(glm::ivec2 size) {
    Stored() = size;
}

}  // namespace engine::render
