#pragma once
/// Things drawn on a canvas: images (sprite, colour, fill) and text labels. A graphic that is a
/// raycast target catches touches: the topmost one under a finger gets the touch, so an overlay
/// image keeps touches off whatever lies under it.

#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {

using Color = glm::vec4;

class Graphic : public Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

protected:
    explicit Graphic(bool raycastTarget) : Component(false), _raycastTarget(raycastTarget) {}

private:
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _raycastTarget;
};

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
