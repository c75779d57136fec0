#pragma once
/// An image on a canvas: a sprite, or a shape of its colour (a rectangle, with rounded corners, an
/// outline and a drop shadow when asked), drawn up to a fill fraction. A raycast target unless told
/// otherwise.

#include <glm/vec2.hpp>
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine::ui {

/// How a fill fraction below 1 cuts an image.
enum class FillMethod {
    Horizontal,  ///< from the left edge
    Radial,      ///< a sector from twelve o'clock, clockwise, about the centre
};

/// A line along the inside of a shape's edge.
struct Outline {
    float width = 0;  ///< canvas pixels; 0: none
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
};

/// A soft copy of the shape under it, of one colour.
struct Shadow {
    glm::vec2 offset{0.0f, 8.0f};         ///< canvas pixels, y down
    float blur = 0;                       ///< canvas pixels the edge fades over, outwards and inwards
    Color color{0.0f, 0.0f, 0.0f, 0.0f};  ///< an alpha of 0: no shadow
};

class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    /// The picture drawn, a path below the content folder ("Icons/Heart.svg"; SVG or PNG), tinted by
    /// the colour; empty draws a shape of the colour. A picture that cannot be read draws nothing
    /// and is reported once in the log.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    /// When set, a sprite keeps its own shape: as large as fits the rect, centred in it.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    /// Fraction of the image drawn, 0..1, for progress bars.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float fill) { _fillAmount = fill < 0 ? 0 : fill > 1 ? 1 : fill; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }

    /// Corner radius of the shape in canvas pixels (at most half its shorter side); 0: square.
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius < 0 ? 0 : radius; }
    const Outline& GetOutline() const { return _outline; }
    void SetOutline(const Outline& outline) { _outline = outline; }
    const Shadow& GetShadow() const { return _shadow; }
    void SetShadow(const Shadow& shadow) { _shadow = shadow; }

private:
    std::string _sprite;
    bool _preserveAspect = false;
    float _fillAmount = 1.0f;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _cornerRadius = 0;
    Outline _outline;
    Shadow _shadow;
};

}  // namespace engine::ui
