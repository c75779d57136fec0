#pragma once
/// A text label on a canvas, in its colour and font size. Not a raycast target: touches go through.
///
/// Layout inside the label's rect: lines break at spaces where the next word would cross the rect's
/// width (a word wider than the rect stands alone on its line) and at line breaks, unless the label
/// is single-line; the block of lines is aligned in the rect as asked. With a best-fit minimum the
/// font shrinks, down to that size, until the block fits the rect's width and height; when even that
/// size leaves it too big, words wider than the rect break between characters, and what still does
/// not fit overflows. A single line wider than its rect (at its best-fit minimum, if any) shows
/// what fits of it and an ellipsis. The text itself is kept whole, at any length.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

/// A line of another colour around every glyph, for labels over a busy background.
struct TextOutline {
    float width = 0;  ///< canvas pixels; 0: none
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
};

class Text : public Graphic {
public:
    Text() : Graphic(false) {}

    const std::u16string& GetText() const { return _text; }
    void SetText(std::u16string text) {
        if (text == _text)
            return;
        _text = std::move(text);
        _revision = NextRevision();
    }
    /// Changes whenever the text does, and no two labels ever share one: what the layout is kept by,
    /// so that a long text is not compared in every frame.
    std::uint64_t Revision() const { return _revision; }
    /// The size asked for, canvas pixels; best fit may draw it smaller.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    /// The bold face of the font when there is one; the regular face otherwise.
    bool Bold() const { return _bold; }
    void SetBold(bool bold) { _bold = bold; }

    HorizontalAlignment GetHorizontalAlignment() const { return _horizontal; }
    VerticalAlignment GetVerticalAlignment() const { return _vertical; }
    /// Where the block of lines sits in the rect; centred both ways unless set.
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
        _horizontal = horizontal;
        _vertical = vertical;
    }
    /// One line whatever its width: no wrapping, and line breaks read as spaces.
    bool SingleLine() const { return _singleLine; }
    void SetSingleLine(bool singleLine) { _singleLine = singleLine; }
    /// The smallest size best fit may shrink the font to, canvas pixels; 0 (the default): no best
    /// fit, the font stays at its size.
    float BestFitMinSize() const { return _bestFitMinSize; }
    void SetBestFitMinSize(float size) { _bestFitMinSize = size < 0 ? 0 : size; }
    const TextOutline& GetOutline() const { return _outline; }
    void SetOutline(const TextOutline& outline) { _outline = outline; }

private:
    static std::uint64_t NextRevision() {
        static std::uint64_t last = 0;
        return ++last;
    }

    std::u16string _text;
    std::uint64_t _revision = NextRevision();
    float _fontSize = 48.0f;
    bool _bold = false;
    HorizontalAlignment _horizontal = HorizontalAlignment::Center;
    VerticalAlignment _vertical = VerticalAlignment::Middle;
    bool _singleLine = false;
    float _bestFitMinSize = 0;
    TextOutline _outline;
};

}  // namespace engine::ui
