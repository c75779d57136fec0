#pragma once
/// Pictures for the UI: SVG files rasterised by librsvg at whatever pixel size they are shown at, and
/// PNG files read by stb_image and resampled to it. Neither library shows outside Picture.cpp.

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// A picture file could not be read: the message names the file and says why, on one line.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// RGBA pixels, 8 bits a channel, alpha premultiplied, rows top to bottom.
struct Bitmap {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> pixels;  ///< size.x × size.y × 4 bytes
};

class Picture {
public:
    /// Reads an SVG file (by its ".svg" ending, any case) or a PNG file. Throws PictureError.
    static std::unique_ptr<Picture> Open(const std::string& file);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    const std::string& File() const { return _file; }
    /// The picture's own size in pixels (an SVG's width and height, or its view box's), for its
    /// shape; at least 1 by 1.
    glm::vec2 Size() const { return _size; }
    /// The picture stretched over `size` pixels (each side at least 1): an SVG drawn afresh at that
    /// size, a PNG resampled to it.
    Bitmap Render(glm::ivec2 size) const;

private:
    struct Source;
    Picture(std::string file, std::unique_ptr<Source> source, glm::vec2 size);

    std::string _file;
    std::unique_ptr<Source> _source;
    glm::vec2 _size;
};

}  // namespace engine
