#include "engine/platform/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;
};

namespace {

/// The file fontconfig picks for the pattern; empty when it finds none.
std::string AskFontconfig(const std::string& pattern) {
    // A configuration of our own, destroyed after the one question, rather than fontconfig's
    // process-wide one that lives until exit.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!wanted) {
        FcConfigDestroy(config);
        throw FontError("'" + pattern + "' is not a fontconfig pattern");
    }
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    FcPatternDestroy(wanted);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcConfigDestroy(config);
    return file;
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string Font::FallbackFile(const std::string& pattern) {
    const bool bold = pattern.find("weight=bold") != std::string::npos;
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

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

Font::Font(const std::string& file) : _file(file), _face(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&_face->library) != 0)
        throw FontError("FreeType cannot start");
    if (FT_New_Face(_face->library, file.c_str(), 0, &_face->face) != 0) {
        FT_Done_FreeType(_face->library);
        throw FontError("cannot read the font " + file);
    }
    FT_Select_Charmap(_face->face, FT_ENCODING_UNICODE);
}

Font::~Font() {
    FT_Done_Face(_face->face);
    FT_Done_FreeType(_face->library);
}

void Font::UseSize(int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    if (_face->pixelSize == pixelSize)
        return;
    FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(pixelSize));
    _face->pixelSize = pixelSize;
}

GlyphBitmap Font::Render(char32_t codepoint, int pixelSize) {
    UseSize(pixelSize);
    GlyphBitmap glyph;
    const FT_UInt index = FT_Get_Char_Index(_face->face, codepoint);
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
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(glyph.pixels.data() + static_cast<std::size_t>(row) * glyph.width,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                    static_cast<std::size_t>(glyph.width));
    return glyph;
}

float Font::Advance(char32_t codepoint, int pixelSize) {
    UseSize(pixelSize);
    // Loaded as Render loads it, without drawing it: the same advance.
    if (FT_Load_Glyph(_face->face, FT_Get_Char_Index(_face->face, codepoint), FT_LOAD_TARGET_LIGHT) != 0)
        return 0;
    return static_cast<float>(_face->face->glyph->advance.x) / 64.0f;
}

GlyphBitmap Font::RenderOutline(char32_t codepoint, int pixelSize, float radius) {
    UseSize(pixelSize);
    GlyphBitmap result;
    const FT_UInt index = FT_Get_Char_Index(_face->face, codepoint);
    if (FT_Load_Glyph(_face->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return result;
    result.advance = static_cast<float>(_face->face->glyph->advance.x) / 64.0f;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_face->face->glyph, &glyph) != 0)
        return result;
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE && radius > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(_face->library, &stroker) == 0) {
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(radius * 64.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
            FT_Stroker_Done(stroker);
        }
    }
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
    if (!FT_HAS_KERNING(_face->face))
        return 0;
    UseSize(pixelSize);
    FT_Vector delta{0, 0};
    FT_Get_Kerning(_face->face, FT_Get_Char_Index(_face->face, left), FT_Get_Char_Index(_face->face, right),
                   FT_KERNING_DEFAULT, &delta);
    return static_cast<float>(delta.x) / 64.0f;
}

LineMetrics Font::Metrics(int pixelSize) {
    UseSize(pixelSize);
    const FT_Size_Metrics& metrics = _face->face->size->metrics;
    return {static_cast<float>(metrics.ascender) / 64.0f, -static_cast<float>(metrics.descender) / 64.0f,
            static_cast<float>(metrics.height) / 64.0f};
}

}  // namespace engine
