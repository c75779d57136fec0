#pragma once
/// A text label on a canvas, in its colour and font size. Not a raycast target: touches go through.

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Text : public Graphic {
public:
    Text() : Graphic(false) {}

    const std::u16string& GetText() const { return _text; }
    void SetText(std::u16string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }

private:
    std::u16string _text;
    float _fontSize = 48.0f;
};

}  // namespace engine::ui
