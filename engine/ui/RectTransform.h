#pragma once
/// The rectangle of a UI object inside its parent's rectangle, in canvas pixels with y growing down.
/// Anchors are fractions of the parent rectangle; the offsets and the size are pixels.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    /// Edges included: a touch on the border pixel is inside.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

class RectTransform : public Component {
public:
    RectTransform() : Component(false) {}
    /// Both anchors at `anchor`, the rect `size` big, its pivot at `anchor` plus `position`.
    void Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0.0f, 0.0f});
    /// Fills the parent, inset by `inset` pixels on every side.
    void Stretch(float inset = 0);
    /// Stretches between two anchors (fractions of the parent).
    void Span(glm::vec2 anchorMin, glm::vec2 anchorMax);

    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
        _anchorMin = anchorMin;
        _anchorMax = anchorMax;
    }
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot) { _pivot = pivot; }
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position) { _anchoredPosition = position; }
    /// Size beyond the anchored span (the whole size when both anchors are equal).
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 size) { _sizeDelta = size; }

    /// The rectangle on the canvas, from the nearest ancestor rect (or the canvas size at the top).
    Rect WorldRect() const;

private:
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
};

}  // namespace engine::ui
