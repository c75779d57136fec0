#pragma once
/// What of a text a label shows: the whole text when it fits, else as much as fits followed (or
/// preceded) by an ellipsis, cut between two characters (grapheme clusters, by ICU). Only the part
/// of the text that could be shown is ever measured, so a label costs the same for a name of a
/// million characters as for a short one. The one place texts are cut, before they are shaped: the
/// measure is each code point's own advance in the font that draws it, so that only the text as cut
/// is ever shaped.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace engine::render {

/// How wide code points are drawn at one size, as the layout places them: each code point's advance,
/// and the kerning between two neighbours.
struct TextMeasure {
    std::function<float(char32_t)> advance;
    std::function<float(char32_t, char32_t)> kerning;
};

/// Which end of a cut text stays in view.
enum class CutKeeps { Start, End };

/// The mark that stands for what was cut away.
inline constexpr char16_t ELLIPSIS = u'\u2026';
/// The most UTF-16 units a label shows, however wide it is; a longer text is cut there.
inline constexpr std::size_t MAX_SHOWN_UNITS = 4096;

/// The text a label of `width` (the units of `measure`) shows of `text` on one line: `text` itself
/// when it fits and holds at most MAX_SHOWN_UNITS units; otherwise the longest run of whole
/// characters from the kept end that fits beside an ellipsis (the ellipsis alone when none does).
/// Line breaks measure as spaces. An infinite width cuts only at MAX_SHOWN_UNITS, for wrapped labels.
std::u16string CutToLabel(std::u16string_view text, float width, const TextMeasure& measure,
                          CutKeeps keeps = CutKeeps::Start);

}  // namespace engine::render
