#pragma once
/// Fonts for the window's text: fontconfig finds the font file, FreeType renders its glyphs as
/// coverage bitmaps at a pixel size (colour bitmaps for a colour font's glyphs), and HarfBuzz shapes
/// text in it (see Shaper). DejaVu Sans is the default family: it covers Latin and Cyrillic, and
/// fonts fontconfig finds stand in for the scripts it lacks.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct hb_font_t;

namespace engine {

/// No font could be found or read: the message says which and why.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One glyph as drawn at a pixel size: an 8-bit coverage bitmap, rows top to bottom, and where it
/// sits against the pen on the baseline (y grows down on screen, so `top` is above the baseline).
/// A colour glyph (an emoji of a colour font) is RGBA instead, alpha premultiplied.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;                      ///< pixels from the pen to the bitmap's left edge
    int top = 0;                       ///< pixels from the baseline up to the bitmap's top row
    float advance = 0;                 ///< pixels the pen moves on after this glyph
    bool color = false;                ///< RGBA pixels rather than coverage
    std::vector<std::uint8_t> pixels;  ///< width × height bytes (× 4 for colour)
};

/// Vertical measures of a face at a pixel size, in pixels.
struct LineMetrics {
    float ascender = 0;    ///< baseline to the top of the tallest glyphs (positive)
    float descender = 0;   ///< baseline to the bottom of the lowest glyphs (positive, downwards)
    float lineHeight = 0;  ///< baseline to baseline
};

class Font {
public:
    static constexpr const char* REGULAR_PATTERN = "DejaVu Sans";
    static constexpr const char* BOLD_PATTERN = "DejaVu Sans:weight=bold";
    /// The face of a renderer that draws every text in one face.
    static constexpr const char* DEFAULT_PATTERN = BOLD_PATTERN;

    /// The file fontconfig picks for a pattern ("DejaVu Sans", "DejaVu Sans:weight=bold"). A pattern
    /// that no installed font matches gets fontconfig's nearest font. When fontconfig finds nothing
    /// (no configuration, a damaged cache) or a file that is gone, the pattern's file of DejaVu Sans
    /// where fonts-dejavu-core installs it (FallbackFile), if it is there. Throws FontError when
    /// there is no font at all.
    static std::string FindFile(const std::string& pattern = DEFAULT_PATTERN);
    /// Where fonts-dejavu-core puts the face of a pattern: the bold file for a bold weight, the
    /// regular one for anything else.
    static std::string FallbackFile(const std::string& pattern);

    /// Opens the font file. Throws FontError when FreeType cannot read it.
    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& File() const { return _file; }
    /// Tells fonts apart for caches, never the same for two fonts of one process.
    std::uint64_t Id() const { return _id; }
    /// The font's glyph for `codepoint`; 0 (the missing-glyph box) when it has none.
    std::uint32_t GlyphIndex(char32_t codepoint) const;
    bool Has(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }
    /// Whether its glyphs are colour bitmaps at fixed sizes (an emoji font), scaled to the size asked.
    bool IsColor() const { return _color; }

    /// The glyph of `codepoint` at `pixelSize` (the em size in pixels, at least 1). A codepoint the
    /// font lacks draws as the font's missing-glyph box.
    GlyphBitmap Render(char32_t codepoint, int pixelSize) {
        return RenderGlyph(GlyphIndex(codepoint), pixelSize);
    }
    /// The glyph numbered `index` in the font at `pixelSize`: coverage, or colour in a colour font.
    GlyphBitmap RenderGlyph(std::uint32_t index, int pixelSize);
    /// The glyph's advance at `pixelSize`, as `Render` gives it, without drawing it.
    float Advance(char32_t codepoint, int pixelSize);
    /// The glyph grown by `radius` pixels all round (round joins), for outlines drawn under it.
    GlyphBitmap RenderOutline(char32_t codepoint, int pixelSize, float radius) {
        return RenderGlyphOutline(GlyphIndex(codepoint), pixelSize, radius);
    }
    /// The glyph numbered `index` grown by `radius` pixels; a colour glyph's coverage, grown.
    GlyphBitmap RenderGlyphOutline(std::uint32_t index, int pixelSize, float radius);
    /// Extra pen movement between two glyphs at `pixelSize` (usually negative or 0).
    float Kerning(char32_t left, char32_t right, int pixelSize);
    LineMetrics Metrics(int pixelSize);
    /// The font as HarfBuzz shapes with it at `pixelSize`, positions in 1/64 pixel; it holds until
    /// the next call with another size.
    hb_font_t* ShapingFont(int pixelSize);

private:
    struct Face;
    void UseSize(int pixelSize);
    /// A colour glyph, scaled from the font's bitmap size to `pixelSize`.
    GlyphBitmap RenderColor(std::uint32_t index, int pixelSize);

    std::string _file;
    std::unique_ptr<Face> _face;
    std::uint64_t _id;
    bool _color = false;
};

}  // namespace engine
