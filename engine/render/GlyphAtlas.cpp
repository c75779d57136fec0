/*
 * Renders glyphs on demand into an image in memory and remembers where each one landed. Find
 * answers from its map on a hit; on a miss it renders the bitmap, copies it in at the pen and
 * widens the range of changed rows. TakeChangedRows hands that range over and empties it. Clear
 * resets image, map, pen and range together, so none of them describes glyphs that are gone.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine::render {

GlyphAtlas::GlyphAtlas(Font& regular, Font& bold, int size)
    : _regular(regular),
      _bold(bold),
      _regularShaper(regular, &regular == &bold ? Font::DEFAULT_PATTERN : Font::REGULAR_PATTERN),
      _boldShaper(&regular == &bold ? nullptr : std::make_unique<Shaper>(bold, Font::BOLD_PATTERN)),
      _size(size) {
    // Also lays down the first solid block, so the generation is already 1 here.
    Clear();
}

void GlyphAtlas::Clear() {
    _pixels.assign(static_cast<std::size_t>(_size) * _size, 0);
    _glyphs.clear();
    for (int y = 0; y < SOLID; ++y)
        std::memset(_pixels.data() + static_cast<std::size_t>(y) * _size, 0xFF, SOLID);
    // The block's centre: linear filtering there reads only full coverage.
    _solidUv = glm::vec2(SOLID * 0.5f) / static_cast<float>(_size);
    // The first shelf starts beside the solid block and is at least 5 high, so the next shelf
    // begins below the block.
    _pen = {SOLID + PADDING, 0};
    _shelfHeight = SOLID + PADDING;
    // Rows of glyphs packed anew are sent whole when they come; only the solid block is here now.
    _changedFirst = 0;
    _changedEnd = SOLID;
    ++_generation;
}

std::optional<GlyphAtlas::Glyph> GlyphAtlas::Find(Font& font, std::uint32_t index, int pixelSize,
                                                  float outline) {
    // The size must fit the key's low 16 bits, with the outline's quarters above: size 24 with
    // outline 1.5 gives 6 << 16 | 24.
    pixelSize = std::clamp(pixelSize, 1, 0xFFFF);
    const auto quarters = static_cast<std::uint32_t>(std::clamp(std::lround(outline * 4), 0L, 255L));
    const Key key{font.Id(), index, quarters << 16 | static_cast<std::uint32_t>(pixelSize)};
    if (const auto found = _glyphs.find(key); found != _glyphs.end())
        return found->second;

    const GlyphBitmap bitmap =
        quarters ? font.RenderGlyphOutline(index, pixelSize, static_cast<float>(quarters) / 4)
                 : font.RenderGlyph(index, pixelSize);
    Glyph glyph;
    glyph.size = {bitmap.width, bitmap.height};
    glyph.bearing = {bitmap.left, bitmap.top};
    glyph.advance = bitmap.advance;
    glyph.color = bitmap.color;
    if (bitmap.width > 0 && bitmap.height > 0 && !bitmap.color) {
        const int width = bitmap.width + PADDING;
        const int height = bitmap.height + PADDING;
        if (width > _size || height > _size)
            return std::nullopt;
        if (_pen.x + width > _size) {
            _pen = {0, _pen.y + _shelfHeight};
            _shelfHeight = 0;
        }
        if (_pen.y + height > _size)
            return std::nullopt;
        for (int row = 0; row < bitmap.height; ++row)
            std::memcpy(_pixels.data() + static_cast<std::size_t>(_pen.y + row) * _size + _pen.x,
                        bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width,
                        static_cast<std::size_t>(bitmap.width));
        const float side = static_cast<float>(_size);
        glyph.uvMin = glm::vec2(_pen) / side;
        glyph.uvMax = glm::vec2(_pen + glyph.size) / side;
        // An empty range sits at row 0, and min would stretch it from there: a 12-row glyph at row
        // 40 should mark 40 to 52, not 0 to 52.
        if (_changedFirst == _changedEnd)
            _changedFirst = _changedEnd = _pen.y;
        _changedFirst = std::min(_changedFirst, _pen.y);
        _changedEnd = std::max(_changedEnd, _pen.y + bitmap.height);
        _pen.x += width;
        _shelfHeight = std::max(_shelfHeight, height);
    }
    // Blanks and colour glyphs are kept too, with zero uvs, so they are not rendered again. A
    // glyph that found no room is not.
    _glyphs.emplace(key, glyph);
    return glyph;
}

// This empties the range, so a later TakeChangedRows no longer reports those rows.
bool GlyphAtlas::TakeChanged() {
    const auto [first, end] = TakeChangedRows();
    return first != end;
}

std::pair<int, int> GlyphAtlas::TakeChangedRows() {
    const std::pair<int, int> rows{_changedFirst, _changedEnd};
    _changedFirst = _changedEnd = 0;
    return rows;
}

}  // namespace engine::render
