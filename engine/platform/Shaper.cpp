/*
 * Turns UTF-16 text into positioned glyphs in two steps. Shape finds the bidi levels, cuts each
 * level's stretch into items of one script and one font, and lets HarfBuzz shape each item;
 * Arrange then puts a range of that result into visual order, as often as lines are needed. Font
 * choice goes through two caches, one for text and one for pictures, and only a character new to
 * them reaches AskFallback and fontconfig. Glyphs hold plain pointers to fonts that the Shaper
 * owns or borrows, so shaped text must not outlive the Shaper or its primary font.
 */
#include "engine/platform/Shaper.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/platform/Text.h"

namespace engine {
namespace {

// Half of a surrogate pair on its own becomes U+FFFD, so the callers always get a valid code
// point: D83D DE00 gives U+1F600, but D83D before a letter gives U+FFFD.
char32_t CodePointAt(std::u16string_view text, std::size_t at) {
    const char16_t unit = text[at];
    if (U16_IS_LEAD(unit) && at + 1 < text.size() && U16_IS_TRAIL(text[at + 1]))
        return U16_GET_SUPPLEMENTARY(unit, text[at + 1]);
    return U16_IS_SURROGATE(unit) ? U'\uFFFD' : unit;
}

/// Whether the character that begins at `at` and ends at `end` is an emoji shown as a picture: one
/// that is by default, or one asked to be by the variation selector U+FE0F.
bool WantsPicture(std::u16string_view text, std::size_t at, std::size_t end, char32_t base) {
    // The text selector U+FE0E is looked for first because it overrules the default: an emoji that
    // is normally a picture is then drawn from a text font.
    if (text.substr(at, end - at).find(u'\uFE0E') != std::u16string_view::npos)
        return false;
    return u_hasBinaryProperty(static_cast<UChar32>(base), UCHAR_EMOJI_PRESENTATION) ||
           text.substr(at, end - at).find(u'\uFE0F') != std::u16string_view::npos;
}

/// Scripts whose letters join one to the next (cursive, or hung from one headline): their advances
/// stay as the font has them, since whole pixels would open gaps in the joins.
bool Joins(UScriptCode script) {
    switch (script) {
        case USCRIPT_ARABIC:
        case USCRIPT_SYRIAC:
        case USCRIPT_NKO:
        case USCRIPT_MONGOLIAN:
        case USCRIPT_MANDAIC:
        case USCRIPT_ADLAM:
        case USCRIPT_DEVANAGARI:
        case USCRIPT_BENGALI:
        case USCRIPT_GURMUKHI:
            return true;
        default:
            return false;
    }
}

bool IsNeutral(UScriptCode script) {
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

/// A stretch of one bidi level, one script and one font, before it is shaped.
struct Item {
    // Offsets are UTF-16 units into the whole text, as [start, end).
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint8_t level = 0;
    UScriptCode script = USCRIPT_COMMON;
    Font* font = nullptr;
};

}  // namespace

Shaper::Shaper(Font& primary, std::string pattern)
    : _primary(primary), _pattern(std::move(pattern)), _buffer(hb_buffer_create()) {}

Shaper::~Shaper() {
    hb_buffer_destroy(_buffer);
    if (_config)
        FcConfigDestroy(_config);
}

// Decides from the code point alone. Shape uses WantsPicture instead, which also sees the
// variation selectors, so the two can differ for the same character.
Font& Shaper::FontFor(char32_t codepoint) {
    if (u_hasBinaryProperty(static_cast<UChar32>(codepoint), UCHAR_EMOJI_PRESENTATION))
        return EmojiFontFor(codepoint);
    return TextFontFor(codepoint);
}

Font& Shaper::TextFontFor(char32_t codepoint) {
    // Control characters below U+0020 stay with the primary font, so a line break never starts a
    // search for a fallback.
    if (codepoint < 0x20 || _primary.Has(codepoint))
        return _primary;
    if (const auto known = _chosen.find(codepoint); known != _chosen.end())
        return *known->second;
    Font* found = AskFallback(codepoint, _pattern, false);
    // A failed search is stored too, as the primary font, so a character that no font has costs
    // one search and not one each time it is shaped.
    _chosen.emplace(codepoint, found ? found : &_primary);
    return found ? *found : _primary;
}

Font& Shaper::EmojiFontFor(char32_t codepoint) {
    if (const auto known = _emoji.find(codepoint); known != _emoji.end())
        return *known->second;
    Font* found = AskFallback(codepoint, EMOJI_PATTERN, true);
    if (!found && _primary.Has(codepoint))
        found = &_primary;
    // No colour font has it and neither does the primary, so a plain fallback is accepted before
    // the missing-glyph box.
    if (!found)
        found = AskFallback(codepoint, _pattern, false);
    if (!found)
        found = &_primary;
    _emoji.emplace(codepoint, found);
    return *found;
}

Font* Shaper::AskFallback(char32_t codepoint, const std::string& pattern, bool colorOnly) {
    // A font opened for another character often has this one too (the rest of a CJK name).
    for (const auto& font : _fallbacks)
        if ((!colorOnly || font->IsColor()) && font->Has(codepoint))
            return font.get();
    // Loading the configuration is slow, so it waits until a character needs it and is attempted
    // once; after a failure, only fonts already opened can be found.
    if (!_configTried) {
        _configTried = true;
        _config = FcInitLoadConfigAndFonts();
    }
    if (!_config)
        return nullptr;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!wanted)
        return nullptr;
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, codepoint);
    FcPatternAddCharSet(wanted, FC_CHARSET, characters);
    // The pattern keeps its own reference to the set, so ours can be dropped here.
    FcCharSetDestroy(characters);
    // Both substitutions must come before the sort, which expects a pattern with the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(_config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts whose characters earlier ones already cover. Trimming them could remove
    // the one usable font when an earlier one cannot be opened or is not a colour font.
    FcFontSet* fonts = FcFontSort(_config, wanted, FcFalse, nullptr, &result);
    FcPatternDestroy(wanted);
    Font* found = nullptr;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcCharSet* covered = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &covered) != FcResultMatch ||
            !FcCharSetHasChar(covered, codepoint) ||
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        // The path belongs to the font set, which is destroyed below, so it is copied.
        const std::string file = reinterpret_cast<const char*>(path);
        const auto [known, fresh] = _files.emplace(file, nullptr);
        if (fresh) {
            try {
                _fallbacks.push_back(std::make_unique<Font>(file));
                known->second = _fallbacks.back().get();
            } catch (const FontError&) {
                continue;  // kept as nothing: a file FreeType cannot read is not tried again
            }
        }
        Font* font = known->second;
        // The opened font is asked itself, whatever fontconfig listed. One that does not suit
        // stays in _fallbacks and may serve a later character.
        if (font && (!colorOnly || font->IsColor()) && font->Has(codepoint))
            found = font;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    return found;
}

void Shaper::Shape(std::u16string_view text, int pixelSize, ShapedText& shaped) {
    shaped.runs.clear();
    shaped.glyphs.clear();
    // One entry per UTF-16 unit, all zero: units that begin no glyph keep that zero.
    shaped.advances.assign(text.size(), 0.0f);
    shaped.rightToLeft = false;
    // ICU and HarfBuzz take signed 32-bit lengths; units beyond that limit are not shaped.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    if (length == 0)
        return;

    // Directions by the bidi algorithm, each paragraph's from its first strong character.
    std::vector<std::pair<std::size_t, std::uint8_t>> levels;  // (end, level), in logical order
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(length, 0, &status);
    if (U_SUCCESS(status))
        ubidi_setPara(bidi, text.data(), length, UBIDI_DEFAULT_LTR, nullptr, &status);
    // For "abc " followed by three Hebrew letters this gives (4, 0) and (7, 1): the space keeps
    // the paragraph's level.
    for (int32_t at = 0; U_SUCCESS(status) && at < length;) {
        int32_t limit = length;
        UBiDiLevel level = 0;
        ubidi_getLogicalRun(bidi, at, &limit, &level);
        levels.emplace_back(static_cast<std::size_t>(limit), level);
        // Moves on by at least one unit, so the loop ends whatever limit comes back.
        at = std::max(limit, at + 1);
    }
    if (U_SUCCESS(status)) {
        UBiDiLevel last = 0;
        UErrorCode paragraphStatus = U_ZERO_ERROR;
        ubidi_getParagraph(bidi, length - 1, nullptr, nullptr, &last, &paragraphStatus);
        shaped.rightToLeft = U_SUCCESS(paragraphStatus) && last % 2 == 1;
    }
    if (bidi)
        ubidi_close(bidi);
    // If the bidi step fails, the text is still shaped, as one left-to-right stretch.
    if (U_FAILURE(status) || levels.empty())
        levels.assign(1, {static_cast<std::size_t>(length), 0});

    // Items: each bidi run split where the script or the font changes, between characters. White
    // space, punctuation and marks stay with what they follow when its font has them.
    std::vector<Item> items;
    text::CharacterBreaks characters(text);
    std::size_t from = 0;
    for (const auto& [end, level] : levels) {
        // Reset for each bidi run, so that an item never spans two levels.
        bool open = false;
        for (std::size_t at = from; at < end;) {
            const std::size_t next = std::min(characters.Following(at), end);
            const char32_t base = CodePointAt(text, at);
            UErrorCode scriptStatus = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(static_cast<UChar32>(base), &scriptStatus);
            const bool neutral = U_FAILURE(scriptStatus) || IsNeutral(script);
            const bool picture = WantsPicture(text, at, next, base);
            // Taken afresh for each character, since push_back may move the items.
            Item* current = open ? &items.back() : nullptr;
            // Colour fonts are excepted because they may hold digits or spaces as well: the "1"
            // after an emoji should come from a text font.
            if (current && neutral && !picture && !current->font->IsColor() && current->font->Has(base)) {
                current->end = next;
            } else {
                Font& font = picture ? EmojiFontFor(base) : TextFontFor(base);
                if (current && current->font == &font &&
                    (neutral || IsNeutral(current->script) || current->script == script)) {
                    current->end = next;
                    // An item that opened with neutral characters takes the first real script it
                    // meets. In "(a)" the bracket opens a common item, "a" makes it Latin, and the
                    // closing bracket joins it.
                    if (!neutral)
                        current->script = script;
                } else {
                    items.push_back({at, next, level, neutral ? USCRIPT_COMMON : script, &font});
                    open = true;
                }
            }
            at = next;
        }
        from = end;
    }

    for (const Item& item : items) {
        hb_buffer_clear_contents(_buffer);
        // HarfBuzz gets the whole text plus the item's range, so it sees the neighbouring letters
        // when it picks joined forms, and its clusters count from the start of the text, which the
        // indexing below relies on.
        hb_buffer_add_utf16(_buffer, reinterpret_cast<const std::uint16_t*>(text.data()), length,
                            static_cast<unsigned>(item.start), static_cast<int>(item.end - item.start));
        hb_buffer_set_direction(_buffer, item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (!IsNeutral(item.script))
            hb_buffer_set_script(_buffer, hb_script_from_string(uscript_getShortName(item.script), -1));
        // Fills in only what is still unset, such as the language and the script of a neutral
        // item, so it has to follow the explicit settings.
        hb_buffer_guess_segment_properties(_buffer);
        hb_shape(item.font->ShapingFont(pixelSize), _buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(_buffer, nullptr);
        ShapedText::Run run{item.start, item.end, item.level, shaped.glyphs.size(), 0};
        hb_font_t* font = item.font->ShapingFont(pixelSize);
        // Elsewhere each glyph moves the pen by whole pixels, as FreeType's hinted advances do, so
        // that the gaps between letters drawn on whole pixels stay even.
        const bool wholePixels = !Joins(item.script) && !item.font->IsColor();
        // A mark above its letter that the font gives no place of its own (no anchor for this
        // letter, or for a mark on a mark) would be drawn into what is already there: it goes up
        // until it clears the ink below it.
        const float gap = std::max(1.0f, static_cast<float>(pixelSize) * 0.04f);
        std::uint32_t inkCluster = UINT32_MAX;
        float inkTop = 0, baseMiddle = 0;
        // HarfBuzz returns glyphs from left to right even for right-to-left text, so clusters fall
        // along such a run.
        for (unsigned i = 0; i < count; ++i) {
            const std::uint32_t cluster = infos[i].cluster;
            if (cluster < text.size() && (text[cluster] == u'\n' || text[cluster] == u'\r'))
                continue;
            ShapedGlyph glyph;
            glyph.font = item.font;
            glyph.index = infos[i].codepoint;
            glyph.cluster = cluster;
            glyph.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
            // Positions are in 64ths of a pixel: an advance of 555 is 8.67 and becomes 9, while a
            // joining script keeps 8.67.
            if (wholePixels)
                glyph.advance = std::round(glyph.advance);
            glyph.offsetX = static_cast<float>(positions[i].x_offset) / 64.0f;
            glyph.offsetY = static_cast<float>(positions[i].y_offset) / 64.0f;
            // With y pointing up, the height is negative, so the bottom lies below the top. Glyphs
            // without ink, such as spaces, take no part in the stacking.
            hb_glyph_extents_t extents{};
            if (hb_font_get_glyph_extents(font, infos[i].codepoint, &extents) && extents.height != 0) {
                const float top = glyph.offsetY + static_cast<float>(extents.y_bearing) / 64.0f;
                const float bottom = top + static_cast<float>(extents.height) / 64.0f;
                // The first inked glyph of a cluster sets the ink and the middle that the
                // cluster's later glyphs are compared with.
                if (inkCluster != glyph.cluster) {
                    inkCluster = glyph.cluster;
                    inkTop = top;
                    baseMiddle = (top + bottom) * 0.5f;
                } else if (glyph.advance == 0 && bottom > baseMiddle && bottom < inkTop + gap) {
                    // At size 20 the gap is 1. Over ink from 0 to 14 (middle 7), a mark from 11 to
                    // 15 rises by 14 + 1 - 11 = 4 to span 15 to 19, and inkTop becomes 19, so a
                    // second mark stacks above it. Marks whose bottom is not above the middle stay
                    // put.
                    glyph.offsetY += inkTop + gap - bottom;
                    inkTop += gap + (top - bottom);
                } else {
                    inkTop = std::max(inkTop, top);
                }
            }
            if (cluster < shaped.advances.size())
                shaped.advances[cluster] += glyph.advance;
            shaped.glyphs.push_back(glyph);
        }
        // Counted from what was stored, since skipped line breaks leave fewer glyphs than HarfBuzz
        // returned.
        run.count = shaped.glyphs.size() - run.first;
        shaped.runs.push_back(run);
    }
}

// A run that straddles an end of the range is taken in part, glyph by glyph. A glyph belongs to
// the line when its cluster's first unit does, so a range that begins inside a ligature loses that
// ligature.
float Shaper::Arrange(const ShapedText& shaped, std::size_t from, std::size_t to,
                      std::vector<PlacedGlyph>& placed) {
    std::vector<const ShapedText::Run*> pieces;
    std::vector<UBiDiLevel> levels;
    for (const ShapedText::Run& run : shaped.runs)
        if (run.start < to && run.end > from) {
            pieces.push_back(&run);
            levels.push_back(run.level);
        }
    std::vector<int32_t> order(pieces.size());
    // Gives, for each place from the left, the index of the run to draw there: levels 0, 1, 1, 0
    // give 0, 2, 1, 3.
    if (!pieces.empty())
        ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), order.data());
    float pen = 0;
    for (const int32_t piece : order) {
        const ShapedText::Run& run = *pieces[static_cast<std::size_t>(piece)];
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const ShapedGlyph& glyph = shaped.glyphs[i];
            if (glyph.cluster < from || glyph.cluster >= to)
                continue;
            // Offsets shift only the drawn glyph; the pen moves by the advance alone, so a
            // displaced mark does not push what follows.
            placed.push_back(
                {glyph.font, glyph.index, glyph.cluster, pen + glyph.offsetX, glyph.offsetY, glyph.advance});
            pen += glyph.advance;
        }
    }
    return pen;
}

}  // namespace engine
