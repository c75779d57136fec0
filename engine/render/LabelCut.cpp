#include "engine/render/LabelCut.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Text.h"

namespace engine::render {
namespace {

/// Extra units handed to the break iterator past the last one that may be shown, so that the
/// boundaries up to there are those of the whole text.
constexpr std::size_t BREAK_CONTEXT = 32;

bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// The code points of `text[from, to)`, as the layout reads them: an unpaired surrogate is U+FFFD,
/// a line break a space.
void Decode(std::u16string_view text, std::size_t from, std::size_t to, std::vector<char32_t>& points) {
    points.clear();
    for (std::size_t i = from; i < to; ++i) {
        const char16_t unit = text[i];
        if (IsHigh(unit) && i + 1 < to && IsLow(text[i + 1])) {
            points.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                             (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHigh(unit) || IsLow(unit)) {
            points.push_back(0xFFFD);
        } else {
            points.push_back(unit == u'\n' ? U' ' : unit);
        }
    }
}

std::u16string CutFromStart(std::u16string_view text, float width, const TextMeasure& measure) {
    // Only a window of the text goes to the break iterator: what may be shown, and a little after.
    const std::size_t window = std::min(text.size(), MAX_SHOWN_UNITS + BREAK_CONTEXT);
    const std::u16string_view shown = text.substr(0, window);
    text::CharacterBreaks breaks(shown);
    const float ellipsis = measure.advance(ELLIPSIS);
    std::vector<char32_t> points;
    float pen = 0;
    char32_t previous = 0;
    std::size_t kept = 0;  // the longest start of whole characters that fits beside the ellipsis
    for (std::size_t start = 0; start < window;) {
        const std::size_t end = breaks.Following(start);
        // The window's end is a boundary of the window only, unless it is the text's.
        if ((end == window && window < text.size()) || end > MAX_SHOWN_UNITS)
            break;
        Decode(shown, start, end, points);
        for (const char32_t point : points) {
            pen += (previous ? measure.kerning(previous, point) : 0.0f) + measure.advance(point);
            previous = point;
        }
        if (pen > width)
            break;
        if (end == text.size())
            return std::u16string(text);
        if (pen + measure.kerning(previous, ELLIPSIS) + ellipsis <= width)
            kept = end;
        start = end;
    }
    std::u16string cut(text.substr(0, kept));
    cut.push_back(ELLIPSIS);
    return cut;
}

std::u16string CutFromEnd(std::u16string_view text, float width, const TextMeasure& measure) {
    const std::size_t from = text.size() - std::min(text.size(), MAX_SHOWN_UNITS + BREAK_CONTEXT);
    text::CharacterBreaks breaks(text);
    const float ellipsis = measure.advance(ELLIPSIS);
    std::vector<char32_t> points;
    float pen = 0;
    char32_t next = 0;
    std::size_t kept = text.size();  // the shortest end of whole characters that fits after the ellipsis
    for (std::size_t end = text.size(); end > 0;) {
        const std::size_t start = breaks.Preceding(end);
        if (start < from || text.size() - start > MAX_SHOWN_UNITS)
            break;
        Decode(text, start, end, points);
        for (auto point = points.rbegin(); point != points.rend(); ++point) {
            pen += measure.advance(*point) + (next ? measure.kerning(*point, next) : 0.0f);
            next = *point;
        }
        if (pen > width)
            break;
        if (start == 0)
            return std::u16string(text);
        if (ellipsis + measure.kerning(ELLIPSIS, next) + pen <= width)
            kept = start;
        end = start;
    }
    std::u16string cut(1, ELLIPSIS);
    cut.append(text.substr(kept));
    return cut;
}

}  // namespace

std::u16string CutToLabel(std::u16string_view text, float width, const TextMeasure& measure, CutKeeps keeps) {
    if (text.empty())
        return {};
    return keeps == CutKeeps::Start ? CutFromStart(text, width, measure) : CutFromEnd(text, width, measure);
}

}  // namespace engine::render
