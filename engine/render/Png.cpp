/*
 * Checks that a pixel buffer matches its stated size, then saves it through stb_image_write,
 * turning either failure into a RenderError.
 */
#include "engine/render/Png.h"

#include <stb_image_write.h>

#include "engine/render/RenderError.h"

namespace engine::render {

void WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, glm::ivec2 size) {
    // The sign tests come first because a negative side would wrap in the cast; a 2 by 3 image
    // needs 24 bytes.
    if (size.x <= 0 || size.y <= 0 ||
        rgba.size() != static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4)
        throw RenderError(path + ": the pixels do not fill a " + std::to_string(size.x) + " by " +
                          std::to_string(size.y) + " image");
    if (stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4) == 0)
        throw RenderError(path + ": cannot be written");
}

}  // namespace engine::render
