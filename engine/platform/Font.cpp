/*
 * Finds a font file for a pattern, opens it with FreeType and turns its glyphs into bitmaps,
 * advances and line measures at a pixel size, or hands the face to HarfBuzz for shaping. Outline
 * fonts are set to the size asked, while colour fonts stay at one bitmap size and their results
 * are scaled by the size asked over that size. Both go through one shared FreeType face, whose
 * size and glyph slot change with the calls. So a method sets the size before it loads a glyph and
 * copies the result out before the next load, and calls on one font must not overlap.
 */
#include "engine/platform/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

// The FreeType and HarfBuzz handles behind one font. Both sizes start at 0, which no request can
// equal because requests are raised to at least 1, so the first use sets them up. shapingSize is
// apart from pixelSize because drawing at another size changes the face without telling the
// shaping font.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;
    hb_font_t* shaping = nullptr;
    int shapingSize = 0;
    /// A colour font's bitmaps are drawn at this em size and scaled.
    float strikeSize = 0;
};

namespace {

/// The file fontconfig picks for the pattern; empty when it finds none.
std::string AskFontconfig(const std::string& pattern) {
    // A configuration of our own, destroyed after the one question, rather than fontconfig's
    // process-wide one that lives until exit.
    FcConfig* config = FcInitLoadConfigAndFonts();
    // Without a configuration the answer is empty, and FindFile goes on to the fallback file.
    if (!config)
        return {};
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!wanted) {
        FcConfigDestroy(config);
        throw FontError("'" + pattern + "' is not a fontconfig pattern");
    }
    // FcFontMatch expects both substitutions to have been made on the pattern: first the
    // configuration's rules, then the defaults for whatever is still unset.
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    FcPatternDestroy(wanted);
    std::string file;
    FcChar8* path = nullptr;
    // The path returned points into the match, so it is copied into the string before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcConfigDestroy(config);
    return file;
}

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

// Looks for the literal text "weight=bold": "DejaVu Sans:weight=bold" gives the bold file, while
// "DejaVu Sans:bold" gives the regular one.
std::string Font::FallbackFile(const std::string& pattern) {
    const bool bold = pattern.find("weight=bold") != std::string::npos;
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The file fontconfig names is checked on disk before it is used. A pattern that fontconfig cannot
// parse throws from AskFontconfig, so the fallback is not tried for it.
std::string Font::FindFile(const std::string& pattern) {
    std::string found = AskFontconfig(pattern);
    if (IsFile(found))
        return found;
    std::string fallback = FallbackFile(pattern);
    if (IsFile(fallback))
        return fallback;
    throw FontError("no font is installed for '" + pattern + "', nor at " + fallback +
                    " (install fonts-dejavu-core)");
}

namespace {
// Incremented before use, so the first id is 1; being atomic, it gives different ids to fonts
// opened on different threads.
std::atomic<std::uint64_t> g_fontsOpened{0};
}  // namespace

// The destructor does not run for a constructor that throws, so each failure below releases what
// was opened up to that point.
Font::Font(const std::string& file) : _file(file), _face(std::make_unique<Face>()), _id(++g_fontsOpened) {
    if (FT_Init_FreeType(&_face->library) != 0)
        throw FontError("FreeType cannot start");
    if (FT_New_Face(_face->library, file.c_str(), 0, &_face->face) != 0) {
        FT_Done_FreeType(_face->library);
        throw FontError("cannot read the font " + file);
    }
    // GlyphIndex, Advance and Kerning look codepoints up through this character map.
    FT_Select_Charmap(_face->face, FT_ENCODING_UNICODE);
    FT_Face face = _face->face;
    // A font with outlines skips this block and is drawn from them, even if it has colour glyphs
    // too. Fixed bitmaps are accepted for colour fonts alone.
    if (!FT_IS_SCALABLE(face)) {
        if (!FT_HAS_COLOR(face) || face->num_fixed_sizes <= 0) {
            FT_Done_Face(face);
            FT_Done_FreeType(_face->library);
            throw FontError("the font " + file + " has neither outlines nor colour glyphs");
        }
        // The largest bitmaps, scaled down to the size asked.
        int best = 0;
        // With sizes of 32, 109 and 64 pixels, best moves from 0 to 1 and stays there; equal sizes
        // keep the earlier one.
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem)
                best = i;
        FT_Select_Size(face, best);
        // y_ppem is in 1/64 pixel: 6976 gives a strike size of 109.
        _face->strikeSize = static_cast<float>(face->available_sizes[best].y_ppem) / 64.0f;
        // Colour handling needs a positive strike size, because the scales in RenderColor, Advance
        // and Metrics divide by it.
        _color = _face->strikeSize > 0;
    }
}

Font::~Font() {
    // The shaping font holds a reference to the face, and the face belongs to the library, so they
    // are released in that order.
    if (_face->shaping)
        hb_font_destroy(_face->shaping);
    FT_Done_Face(_face->face);
    FT_Done_FreeType(_face->library);
}

std::uint32_t Font::GlyphIndex(char32_t codepoint) const {
    return FT_Get_Char_Index(_face->face, codepoint);
}

// Brings the face to the size asked, doing nothing when it is there already. For a colour font it
// just records the size: the strike chosen in the constructor stays selected.
void Font::UseSize(int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    if (_face->pixelSize == pixelSize)
        return;
    if (!_color)
        FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(pixelSize));
    _face->pixelSize = pixelSize;
}

// The shaping font is made once and then adjusted when the size changes. UseSize comes first
// because HarfBuzz reads an outline font's scale from the FreeType face.
hb_font_t* Font::ShapingFont(int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    UseSize(pixelSize);
    if (!_face->shaping) {
        if (_color) {
            // No outlines to hint: HarfBuzz's own metrics, at the size asked.
            hb_face_t* face = hb_ft_face_create_referenced(_face->face);
            _face->shaping = hb_font_create(face);
            // The font made above keeps its own reference to the face, so this one can go.
            hb_face_destroy(face);
        } else {
            // FreeType's advances, hinted as the glyphs are drawn.
            _face->shaping = hb_ft_font_create_referenced(_face->face);
            hb_ft_font_set_load_flags(_face->shaping, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
        }
        // Forces the size step below to run for the new font.
        _face->shapingSize = 0;
    }
    // A colour font gets its scale directly in 1/64 pixel, so 20 pixels become 1280; an outline
    // font is told to read the face's new size.
    if (_face->shapingSize != pixelSize) {
        if (_color)
            hb_font_set_scale(_face->shaping, pixelSize * 64, pixelSize * 64);
        else
            hb_ft_font_changed(_face->shaping);
        _face->shapingSize = pixelSize;
    }
    return _face->shaping;
}

// Loads the glyph at the strike size and shrinks or enlarges it by box averaging. With a strike of
// 128 and 32 pixels asked the scale is 0.25, so a 136 by 128 bitmap becomes 34 by 32.
GlyphBitmap Font::RenderColor(std::uint32_t index, int pixelSize) {
    GlyphBitmap glyph;
    if (FT_Load_Glyph(_face->face, index, FT_LOAD_COLOR) != 0)
        return glyph;
    const FT_GlyphSlot slot = _face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const float scale = static_cast<float>(std::max(pixelSize, 1)) / _face->strikeSize;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f * scale;
    // A glyph without colour pixels, such as a space, keeps its advance but has no bitmap. color
    // stays false, which RenderGlyphOutline tests.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0)
        return glyph;
    const int sourceWidth = static_cast<int>(bitmap.width);
    const int sourceHeight = static_cast<int>(bitmap.rows);
    glyph.color = true;
    glyph.width = std::max(1, static_cast<int>(std::lround(sourceWidth * scale)));
    glyph.height = std::max(1, static_cast<int>(std::lround(sourceHeight * scale)));
    glyph.left = static_cast<int>(std::lround(slot->bitmap_left * scale));
    glyph.top = static_cast<int>(std::lround(slot->bitmap_top * scale));
    glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * glyph.height * 4, 0);
    // Each pixel the average of the source's pixels under it (premultiplied, so averages hold),
    // BGRA to RGBA.
    const float stepX = static_cast<float>(sourceWidth) / static_cast<float>(glyph.width);
    // Source pixels per output pixel: 136 columns drawn as 34 give a step of 4, so output column 2
    // averages source columns 8 to 11.
    const float stepY = static_cast<float>(sourceHeight) / static_cast<float>(glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        const int y0 = static_cast<int>(static_cast<float>(y) * stepY);
        // When enlarging, a step can be below 1 and both ends can round to the same row. Taking at
        // least one row keeps count above 0: with a step of 0.5, output row 2 gives y0 = 1 and y1
        // = 2.
        const int y1 =
            std::max(y0 + 1, std::min(sourceHeight, static_cast<int>(static_cast<float>(y + 1) * stepY)));
        for (int x = 0; x < glyph.width; ++x) {
            const int x0 = static_cast<int>(static_cast<float>(x) * stepX);
            const int x1 =
                std::max(x0 + 1, std::min(sourceWidth, static_cast<int>(static_cast<float>(x + 1) * stepX)));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                // Rows are pitch bytes apart, which may differ from the width times 4; the signed
                // arithmetic also allows a negative pitch.
                const std::uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch;
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + c];
            }
            const auto count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = glyph.pixels.data() + (static_cast<std::size_t>(y) * glyph.width + x) * 4;
            out[0] = static_cast<std::uint8_t>(sum[2] / count);
            out[1] = static_cast<std::uint8_t>(sum[1] / count);
            out[2] = static_cast<std::uint8_t>(sum[0] / count);
            out[3] = static_cast<std::uint8_t>(sum[3] / count);
        }
    }
    return glyph;
}

// Draws at the current size and copies the coverage out of FreeType's glyph slot, which the next
// load overwrites.
GlyphBitmap Font::RenderGlyph(std::uint32_t index, int pixelSize) {
    UseSize(pixelSize);
    if (_color)
        return RenderColor(index, pixelSize);
    GlyphBitmap glyph;
    if (FT_Load_Glyph(_face->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return glyph;  // an unreadable glyph draws as nothing rather than stopping the frame
    const FT_GlyphSlot slot = _face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    // Copied row by row because FreeType's rows may be padded, while the result's rows are packed
    // at exactly width bytes.
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(glyph.pixels.data() + static_cast<std::size_t>(row) * glyph.width,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                    static_cast<std::size_t>(glyph.width));
    return glyph;
}

float Font::Advance(char32_t codepoint, int pixelSize) {
    UseSize(pixelSize);
    // Loaded as Render loads it, without drawing it: the same advance.
    const FT_UInt index = FT_Get_Char_Index(_face->face, codepoint);
    // The same scaling from strike size to size asked as in RenderColor, so measured and drawn
    // advances agree.
    if (_color) {
        if (FT_Load_Glyph(_face->face, index, FT_LOAD_COLOR) != 0)
            return 0;
        return static_cast<float>(_face->face->glyph->advance.x) / 64.0f *
               static_cast<float>(std::max(pixelSize, 1)) / _face->strikeSize;
    }
    if (FT_Load_Glyph(_face->face, index, FT_LOAD_TARGET_LIGHT) != 0)
        return 0;
    return static_cast<float>(_face->face->glyph->advance.x) / 64.0f;
}

// A colour glyph has no outline to stroke, so its alpha is spread outwards pixel by pixel; other
// glyphs go through FreeType's stroker. Both give coverage, and the advance stays that of the
// plain glyph.
GlyphBitmap Font::RenderGlyphOutline(std::uint32_t index, int pixelSize, float radius) {
    UseSize(pixelSize);
    if (_color) {
        // The colour glyph's shape, grown by its radius, as coverage.
        GlyphBitmap colour = RenderColor(index, pixelSize);
        GlyphBitmap result;
        result.advance = colour.advance;
        if (!colour.color)
            return result;
        // The margin is the radius rounded up to whole pixels: 1.5 gives 2, so the bitmap gains 4
        // in width and height, left drops by 2 and top rises by 2.
        const int grow = static_cast<int>(std::ceil(std::max(radius, 0.0f)));
        result.width = colour.width + 2 * grow;
        result.height = colour.height + 2 * grow;
        result.left = colour.left - grow;
        result.top = colour.top + grow;
        result.pixels.assign(static_cast<std::size_t>(result.width) * result.height, 0);
        const float reach = std::max(radius, 0.0f);
        for (int y = 0; y < result.height; ++y)
            for (int x = 0; x < result.width; ++x) {
                // Takes the highest alpha among the source pixels within reach. For a radius of
                // 1.5 the limit is 2.75, so the diagonal neighbour (1, 1) at 2 counts and (2, 0)
                // at 4 does not.
                std::uint8_t most = 0;
                for (int dy = -grow; dy <= grow; ++dy)
                    for (int dx = -grow; dx <= grow; ++dx) {
                        const int sx = x - grow + dx;
                        const int sy = y - grow + dy;
                        if (sx < 0 || sy < 0 || sx >= colour.width || sy >= colour.height ||
                            static_cast<float>(dx * dx + dy * dy) > reach * reach + 0.5f)
                            continue;
                        most = std::max(
                            most, colour.pixels[(static_cast<std::size_t>(sy) * colour.width + sx) * 4 + 3]);
                    }
                result.pixels[static_cast<std::size_t>(y) * result.width + x] = most;
            }
        return result;
    }
    GlyphBitmap result;
    // Embedded bitmaps are refused because the stroker needs an outline.
    if (FT_Load_Glyph(_face->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return result;
    result.advance = static_cast<float>(_face->face->glyph->advance.x) / 64.0f;
    FT_Glyph glyph = nullptr;
    // Takes a copy of the slot's glyph, which is owned here and must be freed with FT_Done_Glyph.
    if (FT_Get_Glyph(_face->face->glyph, &glyph) != 0)
        return result;
    // With a radius of 0 or less the glyph is rendered below without growth.
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE && radius > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(_face->library, &stroker) == 0) {
            // The stroker takes its radius in 1/64 pixel: 1.5 becomes 96.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(radius * 64.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps the outside border, which filled gives the grown shape. The last argument
            // frees the old glyph and puts the new one in its place.
            FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
            FT_Stroker_Done(stroker);
        }
    }
    // On success the bitmap glyph replaces the outline, and on failure the outline stays, so the
    // single FT_Done_Glyph at the end fits both cases.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
        const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        result.width = static_cast<int>(bitmap.width);
        result.height = static_cast<int>(bitmap.rows);
        result.left = bitmapGlyph->left;
        result.top = bitmapGlyph->top;
        result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
        for (int row = 0; row < result.height; ++row)
            std::memcpy(result.pixels.data() + static_cast<std::size_t>(row) * result.width,
                        bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                        static_cast<std::size_t>(result.width));
    }
    FT_Done_Glyph(glyph);
    return result;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (_color || !FT_HAS_KERNING(_face->face))
        return 0;
    // The distance comes back scaled to the face's current size, in 1/64 pixel: -64 moves the pen
    // back by 1.
    UseSize(pixelSize);
    FT_Vector delta{0, 0};
    FT_Get_Kerning(_face->face, FT_Get_Char_Index(_face->face, left), FT_Get_Char_Index(_face->face, right),
                   FT_KERNING_DEFAULT, &delta);
    return static_cast<float>(delta.x) / 64.0f;
}

// FreeType's descender is negative below the baseline, so its sign is turned: -320 becomes 5
// pixels. For a colour font the measures are those of the strike, scaled like its glyphs.
LineMetrics Font::Metrics(int pixelSize) {
    UseSize(pixelSize);
    const FT_Size_Metrics& metrics = _face->face->size->metrics;
    const float scale = _color ? static_cast<float>(std::max(pixelSize, 1)) / _face->strikeSize : 1.0f;
    return {static_cast<float>(metrics.ascender) / 64.0f * scale,
            -static_cast<float>(metrics.descender) / 64.0f * scale,
            static_cast<float>(metrics.height) / 64.0f * scale};
}

}  // namespace engine
