#pragma once
/// Text shaped for drawing: HarfBuzz turns characters into a font's glyphs and places them (marks on
/// their base, Arabic joined, ligatures, kerning), ICU's bidi algorithm orders mixed directions, and
/// fontconfig finds a font for the characters the primary font lacks (CJK, emoji, ...).
///
/// A text is shaped once, in runs of one direction, script and font, in logical order; a line of it
/// is then arranged in visual order (right-to-left runs from right to left) by Arrange.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/Font.h"

struct hb_buffer_t;
struct _FcConfig;

namespace engine {

/// One shaped glyph: which font's which glyph, how far it moves the pen, and its offset from the pen.
struct ShapedGlyph {
    Font* font = nullptr;
    std::uint32_t index = 0;
    /// Where in the text the character it draws begins (UTF-16 units); a glyph of several
    /// characters (a ligature, a letter and its marks) has the first one's.
    std::uint32_t cluster = 0;
    float advance = 0;  ///< pixels
    float offsetX = 0;  ///< pixels from the pen, to the right
    float offsetY = 0;  ///< pixels from the baseline, up
};

/// A text shaped at one size.
struct ShapedText {
    /// A stretch of one direction, script and font.
    struct Run {
        std::size_t start = 0;  ///< UTF-16 units, [start, end)
        std::size_t end = 0;
        std::uint8_t level = 0;  ///< bidi embedding level: odd is right to left
        std::size_t first = 0;   ///< its glyphs in `glyphs`, in visual order within the run
        std::size_t count = 0;
    };
    std::vector<Run> runs;  ///< in logical order
    std::vector<ShapedGlyph> glyphs;
    /// The advance of the glyphs each UTF-16 unit begins (the rest of a cluster's units have 0), so
    /// that the width of any stretch between two characters is a sum.
    std::vector<float> advances;
    /// Whether the text's last paragraph reads right to left (its first strong character does):
    /// its end, where a caret goes, is at the line's left.
    bool rightToLeft = false;
};

/// A glyph of a line as it is drawn: from the line's left end.
struct PlacedGlyph {
    Font* font = nullptr;
    std::uint32_t index = 0;
    std::uint32_t cluster = 0;
    float x = 0;  ///< pixels from the line's left end to the glyph's pen, offset included
    float y = 0;  ///< pixels up from the baseline
    float advance = 0;
};

class Shaper {
public:
    /// Shapes with `primary` (which must outlive the shaper); characters it lacks come from the
    /// fonts fontconfig chooses for `pattern` (the primary's own, "DejaVu Sans:weight=bold"), opened
    /// when first needed and kept.
    explicit Shaper(Font& primary, std::string pattern = Font::REGULAR_PATTERN);
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    Font& Primary() { return _primary; }
    /// The font that draws `codepoint`: the primary one when it has it, else the first font
    /// fontconfig offers that does, else the primary one (its missing-glyph box). An emoji shown
    /// as a picture by default takes EmojiFontFor's.
    Font& FontFor(char32_t codepoint);
    /// The font that draws `codepoint` as a colour picture (an emoji): the first colour font
    /// fontconfig offers for EMOJI_PATTERN that has it, else the font that has it at all.
    Font& EmojiFontFor(char32_t codepoint);
    static constexpr const char* EMOJI_PATTERN = "emoji:color=true";

    /// Shapes `text` at `pixelSize` into `shaped`. Line breaks (U+000A) draw nothing and take no room.
    void Shape(std::u16string_view text, int pixelSize, ShapedText& shaped);
    /// The glyphs of the text's units [from, to) (whole characters of the text shaped into
    /// `shaped`) in visual order, appended to `placed`; returns the line's width. The stretch's runs
    /// are ordered by the bidi rules for a line; trailing white space is the caller's to leave out.
    static float Arrange(const ShapedText& shaped, std::size_t from, std::size_t to,
                         std::vector<PlacedGlyph>& placed);

private:
    /// FontFor's font, as text even for an emoji.
    Font& TextFontFor(char32_t codepoint);
    /// The first font fontconfig offers for `pattern` that has `codepoint` (and is a colour font,
    /// when `colorOnly`); nullptr when none.
    Font* AskFallback(char32_t codepoint, const std::string& pattern, bool colorOnly);

    Font& _primary;
    std::string _pattern;
    hb_buffer_t* _buffer;
    _FcConfig* _config = nullptr;
    bool _configTried = false;
    std::unordered_map<char32_t, Font*> _chosen;
    std::unordered_map<char32_t, Font*> _emoji;
    std::vector<std::unique_ptr<Font>> _fallbacks;  ///< in the order they were opened
    std::unordered_map<std::string, Font*> _files;  ///< the files tried: nullptr when unreadable
};

}  // namespace engine
