#pragma once
/// A texture's worth of glyphs, rendered on first use and kept: one 8-bit coverage image that the UI
/// pass uploads when it changes. Glyphs are packed in shelves; a block of full coverage in the corner
/// lets plain rectangles come from the same texture, so a frame draws in one call.

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/platform/Font.h"

namespace engine::render {

class GlyphAtlas {
public:
    static constexpr int DEFAULT_SIZE = 2048;

    /// A packed glyph: where it is in the atlas, and how it sits against the pen, in pixels.
    struct Glyph {
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        glm::ivec2 size{0};     ///< bitmap size; 0 for blanks such as the space
        glm::ivec2 bearing{0};  ///< from the pen on the baseline to the bitmap's left and top (up)
        float advance = 0;
    };

    /// Renders with `font`, which must outlive the atlas. `size` is the side of the square image.
    explicit GlyphAtlas(Font& font, int size = DEFAULT_SIZE);

    /// The glyph of `codepoint` at `pixelSize`, rendered and packed on first use; nothing when it
    /// does not fit in what is left of the atlas (`Clear` it and ask again).
    std::optional<Glyph> Find(char32_t codepoint, int pixelSize);
    /// A texture coordinate of full coverage, for plain rectangles.
    glm::vec2 SolidUv() const { return _solidUv; }
    /// Forgets every glyph; earlier answers of `Find` no longer hold.
    void Clear();

    Font& GetFont() { return _font; }
    int Size() const { return _size; }
    std::size_t GlyphCount() const { return _glyphs.size(); }
    /// The image, `Size()` × `Size()` bytes, rows top to bottom.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    /// Whether the image changed since the last call.
    bool TakeChanged();

private:
    static constexpr int PADDING = 1;  ///< empty pixels around each glyph, so filtering never bleeds
    static constexpr int SOLID = 4;    ///< side of the full-coverage block

    Font& _font;
    int _size;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    glm::vec2 _solidUv{0.0f};
    glm::ivec2 _pen{0};  ///< where the next glyph goes on the current shelf
    int _shelfHeight = 0;
    bool _changed = true;
};

}  // namespace engine::render
