#pragma once
/// PNG files of drawn frames (screenshots).

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine::render {

/// Writes `rgba` (`size.x` × `size.y` pixels of four bytes, rows top to bottom) as a PNG file.
/// Throws RenderError naming the file when the pixels do not match the size or the file cannot be
/// written whole, with the reason (a missing folder, a full disk, a FIFO that no process reads,
/// which is never waited on).
void WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, glm::ivec2 size);

}  // namespace engine::render
