#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine::render {

GlyphAtlas::GlyphAtlas(Font& font, int size) : _font(font), _size(size) {
    Clear();
}

void GlyphAtlas::Clear() {
    _pixels.assign(static_cast<std::size_t>(_size) * _size, 0);
    _glyphs.clear();
    for (int y = 0; y < SOLID; ++y)
        std::memset(_pixels.data() + static_cast<std::size_t>(y) * _size, 0xFF, SOLID);
    // The block's centre: linear filtering there reads only full coverage.
    _solidUv = glm::vec2(SOLID * 0.5f) / static_cast<float>(_size);
    _pen = {SOLID + PADDING, 0};
    _shelfHeight = SOLID + PADDING;
    _changed = true;
}

std::optional<GlyphAtlas::Glyph> GlyphAtlas::Find(char32_t codepoint, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    if (const auto found = _glyphs.find(key); found != _glyphs.end())
        return found->second;

    const GlyphBitmap bitmap = _font.Render(codepoint, pixelSize);
    Glyph glyph;
    glyph.size = {bitmap.width, bitmap.height};
    glyph.bearing = {bitmap.left, bitmap.top};
    glyph.advance = bitmap.advance;
    if (bitmap.width > 0 && bitmap.height > 0) {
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
        _pen.x += width;
        _shelfHeight = std::max(_shelfHeight, height);
        _changed = true;
    }
    _glyphs.emplace(key, glyph);
    return glyph;
}

bool GlyphAtlas::TakeChanged() {
    return std::exchange(_changed, false);
}

}  // namespace engine::render
