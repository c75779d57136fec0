#pragma once
/// A texture's worth of glyphs, rendered on first use and kept: one 8-bit coverage image that the UI
/// pass uploads when it changes. Glyphs are packed in shelves; a block of full coverage in the corner
/// lets plain rectangles come from the same texture, so a frame draws in one call. A glyph is one
/// font's (the regular or the bold face, or a font standing in for a script they lack), plain or grown
/// for an outline drawn under it. A colour glyph (an emoji) is not packed here: the atlas tells its
/// size and place, and the UI pass keeps its colours with the sprites.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Shaper.h"

namespace engine::render {

/// Which rendering of a glyph.
struct GlyphStyle {
    bool bold = false;
    /// Pixels the glyph is grown by all round, for an outline (kept to quarter pixels); 0: plain.
    float outline = 0;
};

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
        bool color = false;  ///< a colour glyph: not in the atlas (its uvs are 0)
    };
    using Style = GlyphStyle;

    /// Renders every glyph with `font`, which must outlive the atlas. `size` is the side of the
    /// square image.
    explicit GlyphAtlas(Font& font, int size = DEFAULT_SIZE) : GlyphAtlas(font, font, size) {}
    /// Renders with `regular`, and with `bold` for bold glyphs; both must outlive the atlas.
    GlyphAtlas(Font& regular, Font& bold, int size = DEFAULT_SIZE);

    /// The glyph numbered `index` of `font` at `pixelSize`, grown by `outline` pixels (kept to
    /// quarter pixels; 0: plain), rendered and packed on first use; nothing when it does not fit in
    /// what is left of the atlas (`Clear` it and ask again).
    std::optional<Glyph> Find(Font& font, std::uint32_t index, int pixelSize, float outline = 0);
    /// The glyph of `codepoint` in the regular or the bold face, as above.
    std::optional<Glyph> Find(char32_t codepoint, int pixelSize, Style style = {}) {
        Font& font = GetFont(style.bold);
        return Find(font, font.GlyphIndex(codepoint), pixelSize, style.outline);
    }
    /// A texture coordinate of full coverage, for plain rectangles.
    glm::vec2 SolidUv() const { return _solidUv; }
    /// Forgets every glyph; earlier answers of `Find` no longer hold.
    void Clear();
    /// Counts the clears: answers of `Find` hold while it stays the same.
    std::uint64_t Generation() const { return _generation; }

    Font& GetFont(bool bold = false) { return bold ? _bold : _regular; }
    /// What shapes text in the regular or the bold face, with the fonts that stand in for it.
    Shaper& GetShaper(bool bold = false) { return bold && _boldShaper ? *_boldShaper : _regularShaper; }
    int Size() const { return _size; }
    std::size_t GlyphCount() const { return _glyphs.size(); }
    /// The image, `Size()` × `Size()` bytes, rows top to bottom.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    /// Whether the image changed since the last call.
    bool TakeChanged();
    /// The rows changed since the last call, [first, end); first == end when none.
    std::pair<int, int> TakeChangedRows();

private:
    static constexpr int PADDING = 1;  ///< empty pixels around each glyph, so filtering never bleeds
    static constexpr int SOLID = 4;    ///< side of the full-coverage block

    /// Which glyph, in which rendering.
    struct Key {
        std::uint64_t font = 0;
        std::uint32_t index = 0;
        std::uint32_t sizeAndOutline = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(
                key.font * 0x9E3779B97F4A7C15ull ^
                (static_cast<std::uint64_t>(key.index) << 32 | key.sizeAndOutline));
        }
    };

    Font& _regular;
    Font& _bold;
    Shaper _regularShaper;
    std::unique_ptr<Shaper> _boldShaper;  ///< none when both faces are one
    int _size;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<Key, Glyph, KeyHash> _glyphs;
    glm::vec2 _solidUv{0.0f};
    glm::ivec2 _pen{0};  ///< where the next glyph goes on the current shelf
    int _shelfHeight = 0;
    int _changedFirst = 0;
    int _changedEnd = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine::render
