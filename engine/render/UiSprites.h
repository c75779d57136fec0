#pragma once
/// The UI's pictures, rasterised at the pixel size they are shown at and packed into one RGBA texture
/// image (alpha premultiplied) beside the glyph atlas: a picture shown at a new size (the window
/// was resized, an image grew) is rasterised again for it. Sprite paths are below a root folder that
/// the app sets (the game's content folder); the engine knows no paths of its own.
///
/// A picture that cannot be read is reported once in the log, as an error line naming the path
/// and why, and draws nothing from then on.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Picture.h"

namespace engine::render {

class UiSprites {
public:
    static constexpr int DEFAULT_SIZE = 2048;
    /// The side the image starts at (or the largest side, when smaller): it doubles whenever a
    /// picture does not fit, up to the largest, so that it holds about what is shown.
    static constexpr int INITIAL_SIZE = 512;

    /// Where a sprite lies in the atlas.
    struct Sprite {
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
    };
    /// What `Find` found.
    struct Found {
        std::optional<Sprite> sprite;  ///< nothing when the picture is unreadable or the atlas full
        bool full = false;             ///< the atlas has no room for it: `Clear` and ask again
    };

    /// `size` is the largest side of the square image.
    explicit UiSprites(int size = DEFAULT_SIZE);

    /// The folder sprite paths start from; "" (the default) takes paths as they are.
    void SetRoot(std::string root) { _root = std::move(root); }
    const std::string& Root() const { return _root; }

    /// The picture's own size in pixels, for its shape; nothing when it cannot be read.
    std::optional<glm::vec2> NaturalSize(const std::string& path);
    /// The picture at `pixels` (each side clamped to 1..the largest side), rasterised and packed on
    /// first use. When the image grows for it, earlier answers no longer hold (Generation tells).
    Found Find(const std::string& path, glm::ivec2 pixels);
    /// A raster of the caller's, named `key` (apart from every picture's path: start it with a
    /// character no path has), made by `render` on first use at its size. A colour glyph.
    Found FindRaster(const std::string& key, glm::ivec2 pixels, const std::function<Bitmap()>& render);
    /// Forgets every raster (the pictures stay read); earlier answers of `Find` no longer hold.
    void Clear();
    /// Counts the clears and the growths: answers of `Find` hold while it stays the same.
    std::uint64_t Generation() const { return _generation; }

    /// The image's side now.
    int Size() const { return _size; }
    int LargestSize() const { return _largest; }
    std::size_t SpriteCount() const { return _sprites.size(); }
    /// The image, `Size()` × `Size()` × 4 bytes, rows top to bottom.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    /// The rows changed since the last call, [first, end); first == end when none.
    std::pair<int, int> TakeChangedRows();

private:
    static constexpr int PADDING = 2;  ///< clear pixels around each sprite, so filtering never bleeds

    /// The picture at `path`, read on first use; nullptr when it cannot be (reported then).
    const Picture* Open(const std::string& path);

    /// Packs the raster `render` makes of `pixels` (already clamped) under `key`.
    Found Pack(std::pair<std::string, std::uint64_t> key, glm::ivec2 pixels,
               const std::function<Bitmap()>& render);
    /// Doubles the image's side, the rasters kept where they are.
    void Grow();

    int _size;
    int _largest;
    std::string _root;
    std::map<std::string, std::unique_ptr<Picture>, std::less<>> _pictures;
    std::map<std::pair<std::string, std::uint64_t>, Sprite> _sprites;
    std::vector<std::uint8_t> _pixels;
    glm::ivec2 _pen{0};
    int _shelfHeight = 0;
    int _changedFirst = 0;
    int _changedEnd = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine::render
