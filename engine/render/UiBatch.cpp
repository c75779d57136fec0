#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::render {
namespace {

/// UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::u32string CodePoints(const std::u16string& text) {
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                             (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            points.push_back(0xFFFD);
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

}  // namespace

void UiBatch::Build(Scene& scene, float pixelsPerCanvasPixel) {
    _scale = pixelsPerCanvasPixel > 0 ? pixelsPerCanvasPixel : 1.0f;
    if (!BuildOnce(scene)) {
        _atlas.Clear();
        BuildOnce(scene);
    }
}

bool UiBatch::BuildOnce(Scene& scene) {
    _vertices.clear();
    _atlasFull = false;
    for (const Object* root : scene.Roots())
        if (root->GetComponent<ui::Canvas>())
            Walk(*root);
    return !_atlasFull;
}

void UiBatch::Walk(const Object& object) {
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    if (const auto* transform = object.GetComponent<ui::RectTransform>()) {
        const ui::Rect rect = transform->WorldRect();
        for (const auto& component : object.Components()) {
            if (!component->Enabled())
                continue;
            if (const auto* image = dynamic_cast<const ui::Image*>(component.get())) {
                const glm::vec2 max{rect.min.x + rect.Size().x * image->FillAmount(), rect.max.y};
                AddRect(rect.min, max, _atlas.SolidUv(), _atlas.SolidUv(), image->GetColor());
            } else if (const auto* text = dynamic_cast<const ui::Text*>(component.get())) {
                AddText(*text, rect);
            }
        }
    }
    for (const Object* child : object.Children()) Walk(*child);
}

void UiBatch::AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                      const glm::vec4& color) {
    if (color.a <= 0 || max.x <= min.x || max.y <= min.y)
        return;
    const UiVertex topLeft{min, uvMin, color};
    const UiVertex topRight{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
    const UiVertex bottomLeft{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    const UiVertex bottomRight{max, uvMax, color};
    _vertices.insert(_vertices.end(), {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft});
}

float UiBatch::LineWidth(const std::u32string& line, int pixelSize) {
    float width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (const auto glyph = _atlas.Find(line[i], pixelSize))
            width += glyph->advance;
        else
            _atlasFull = true;
        if (i + 1 < line.size())
            width += _atlas.GetFont().Kerning(line[i], line[i + 1], pixelSize);
    }
    return width;
}

std::vector<std::u32string> UiBatch::WrapLines(const std::u32string& text, int pixelSize, float width) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos)
            end = text.size();
        // Greedy: each word joins the line while the line still fits; a word wider than the rect
        // stands alone on its line.
        std::u32string line;
        std::size_t at = start;
        while (at < end) {
            std::size_t space = text.find(U' ', at);
            if (space == std::u32string::npos || space > end)
                space = end;
            const std::u32string word = text.substr(at, space - at);
            const std::u32string joined = line.empty() ? word : line + U' ' + word;
            if (!line.empty() && LineWidth(joined, pixelSize) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void UiBatch::AddText(const ui::Text& text, const ui::Rect& rect) {
    if (text.GetText().empty() || text.GetColor().a <= 0)
        return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.FontSize() * _scale)));
    const LineMetrics metrics = _atlas.GetFont().Metrics(pixelSize);
    const glm::vec2 shownMin = rect.min * _scale;
    const glm::vec2 shownSize = rect.Size() * _scale;
    const std::vector<std::u32string> lines = WrapLines(CodePoints(text.GetText()), pixelSize, shownSize.x);

    const float blockHeight =
        static_cast<float>(lines.size() - 1) * metrics.lineHeight + metrics.ascender + metrics.descender;
    const float top = shownMin.y + (shownSize.y - blockHeight) * 0.5f;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::u32string& line = lines[row];
        const float baseline =
            std::round(top + metrics.ascender + static_cast<float>(row) * metrics.lineHeight);
        float pen = std::round(shownMin.x + (shownSize.x - LineWidth(line, pixelSize)) * 0.5f);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto glyph = _atlas.Find(line[i], pixelSize);
            if (!glyph) {
                _atlasFull = true;
                continue;
            }
            if (glyph->size.x > 0) {
                const glm::vec2 min{std::round(pen) + static_cast<float>(glyph->bearing.x),
                                    baseline - static_cast<float>(glyph->bearing.y)};
                const glm::vec2 max = min + glm::vec2(glyph->size);
                AddRect(min / _scale, max / _scale, glyph->uvMin, glyph->uvMax, text.GetColor());
            }
            pen += glyph->advance;
            if (i + 1 < line.size())
                pen += _atlas.GetFont().Kerning(line[i], line[i + 1], pixelSize);
        }
    }
}

}  // namespace engine::render
