#pragma once
/// An image on a canvas: a sprite or a plain rectangle of its colour, drawn up to a fill fraction.
/// A raycast target unless told otherwise.

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    /// Sprite by asset name; empty draws a plain rectangle of the colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    /// Fraction of the image drawn, 0..1, for progress bars.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float fill) { _fillAmount = fill < 0 ? 0 : fill > 1 ? 1 : fill; }

private:
    std::string _sprite;
    float _fillAmount = 1.0f;
};

}  // namespace engine::ui
