/*
 * Packs rasters into one square RGBA image along shelves: a pen moves right, and a new shelf
 * starts below the tallest raster of the last one. Both lookups clamp the size, answer from what
 * is packed already and otherwise share one packing step, which doubles the image when there is no
 * room and reports it full at its largest side. Growths and clears raise the generation, since
 * texture coordinates handed out before them no longer hold. Changed rows gather until they are
 * taken, so that a caller can send just those to its texture.
 */
#include "engine/render/UiSprites.h"

#include <algorithm>
#include <cstring>
#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace engine::render {

// Clear allocates the pixels for the side chosen here, so both sides must be set before it runs.
UiSprites::UiSprites(int size) : _size(std::min(size, INITIAL_SIZE)), _largest(size) {
    Clear();
}

void UiSprites::Grow() {
    const int side = std::min(_size * 2, _largest);
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(side) * side * 4, 0);
    // Nothing is packed below the current shelf, so copying stops at its bottom. Rows are copied
    // one by one because the row stride changes with the side.
    const int rows = std::min(_pen.y + _shelfHeight, _size);
    for (int row = 0; row < rows; ++row)
        std::memcpy(grown.data() + static_cast<std::size_t>(row) * side * 4,
                    _pixels.data() + static_cast<std::size_t>(row) * _size * 4,
                    static_cast<std::size_t>(_size) * 4);
    // Rasters keep their pixel positions while the side grows, so their coordinates shrink: from
    // 512 to 1024, a u of 0.5 becomes 0.25.
    const float shrink = static_cast<float>(_size) / static_cast<float>(side);
    for (auto& [key, sprite] : _sprites) {
        sprite.uvMin *= shrink;
        sprite.uvMax *= shrink;
    }
    _pixels = std::move(grown);
    _size = side;
    // A texture of the new size holds every row packed.
    _changedFirst = 0;
    _changedEnd = rows;
    ++_generation;
}

// The image keeps the side it has grown to; only its contents go.
void UiSprites::Clear() {
    _pixels.assign(static_cast<std::size_t>(_size) * _size * 4, 0);
    _sprites.clear();
    _pen = {0, 0};
    _shelfHeight = 0;
    // Rows of sprites packed anew are sent whole, their padding too, when they come.
    _changedFirst = _changedEnd = 0;
    ++_generation;
}

const Picture* UiSprites::Open(const std::string& path) {
    if (const auto known = _pictures.find(path); known != _pictures.end())
        return known->second.get();
    std::unique_ptr<Picture> picture;
    try {
        picture = Picture::Open(_root.empty() ? path : _root + "/" + path);
    } catch (const PictureError& error) {
        Log::Error("UI: the sprite '" + path + "' cannot be shown: " + error.what());
    }
    // A failed read is stored as a null entry, so later calls find it and neither try the file nor
    // log again.
    return _pictures.emplace(path, std::move(picture)).first->second.get();
}

std::optional<glm::vec2> UiSprites::NaturalSize(const std::string& path) {
    if (const Picture* picture = Open(path))
        return picture->Size();
    return std::nullopt;
}

UiSprites::Found UiSprites::Find(const std::string& path, glm::ivec2 pixels) {
    // Clamped before the key is made, so requests above the limit share one raster: with a largest
    // side of 2048 the limit is 2046.
    pixels = glm::clamp(pixels, glm::ivec2(1), glm::ivec2(_largest - PADDING));
    const std::uint64_t sizeKey =
        static_cast<std::uint64_t>(pixels.x) << 32 | static_cast<std::uint32_t>(pixels.y);
    const auto key = std::make_pair(path, sizeKey);
    if (const auto found = _sprites.find(key); found != _sprites.end())
        return {found->second, false};
    const Picture* picture = Open(path);
    if (!picture)
        return {};
    return Pack(key, pixels, [&] { return picture->Render(pixels); });
}

UiSprites::Found UiSprites::FindRaster(const std::string& key, glm::ivec2 pixels,
                                       const std::function<Bitmap()>& render) {
    pixels = glm::clamp(pixels, glm::ivec2(1), glm::ivec2(_largest - PADDING));
    const std::uint64_t sizeKey =
        static_cast<std::uint64_t>(pixels.x) << 32 | static_cast<std::uint32_t>(pixels.y);
    // Shares the map of Find, which is why a key must differ from every picture's path.
    auto full = std::make_pair(key, sizeKey);
    if (const auto found = _sprites.find(full); found != _sprites.end())
        return {found->second, false};
    return Pack(std::move(full), pixels, render);
}

UiSprites::Found UiSprites::Pack(std::pair<std::string, std::uint64_t> key, glm::ivec2 pixels,
                                 const std::function<Bitmap()>& render) {
    const int width = pixels.x + PADDING;
    const int height = pixels.y + PADDING;
    // Each pass tries the current shelf, then a new one, then a larger image. Growing lengthens
    // the current shelf too, so it is tried again first.
    for (;;) {
        if (_pen.x + width <= _size && _pen.y + height <= _size)
            break;  // on this shelf
        if (width <= _size && _pen.y + _shelfHeight + height <= _size) {
            _pen = {0, _pen.y + _shelfHeight};  // on a new one below it
            _shelfHeight = 0;
            break;
        }
        if (_size >= _largest)
            return {std::nullopt, true};
        Grow();
    }
    // Rendered only once there is room, so a full atlas costs no raster.
    const Bitmap bitmap = render();
    if (bitmap.size != pixels)
        return {};  // a raster of another size than it said: nothing rather than a torn one
    // Half the padding goes on each side: a raster of 30 by 20 takes a cell of 32 by 22, and in
    // the image's corner it starts at (1, 1).
    const glm::ivec2 at = _pen + glm::ivec2(PADDING / 2);
    for (int row = 0; row < bitmap.size.y; ++row)
        std::memcpy(_pixels.data() + (static_cast<std::size_t>(at.y + row) * _size + at.x) * 4,
                    bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.size.x * 4,
                    static_cast<std::size_t>(bitmap.size.x) * 4);
    // An empty range starts at this shelf; left at 0, it would mark every row above as changed.
    if (_changedFirst == _changedEnd)
        _changedFirst = _changedEnd = _pen.y;
    _changedFirst = std::min(_changedFirst, _pen.y);
    _changedEnd = std::min(_size, std::max(_changedEnd, _pen.y + height));
    _pen.x += width;
    _shelfHeight = std::max(_shelfHeight, height);

    const float side = static_cast<float>(_size);
    const Sprite sprite{glm::vec2(at) / side, glm::vec2(at + bitmap.size) / side};
    _sprites.emplace(std::move(key), sprite);
    return {sprite, false};
}

std::pair<int, int> UiSprites::TakeChangedRows() {
    const std::pair<int, int> rows{_changedFirst, _changedEnd};
    _changedFirst = _changedEnd = 0;
    return rows;
}

}  // namespace engine::render
