#pragma once
/// The rectangle of a UI object inside its parent's rectangle, in canvas pixels with y growing down.
/// Anchors are fractions of the parent rectangle; the offsets and the size are pixels.
///
/// Layout works on rects alone. On top of it an object's local scale (x and y) and its rotation
/// about z turn its rect and everything below it about the rect's pivot: that is how it is drawn
/// and touched (see CanvasTransform), while its children's rects stay laid out as if it were not.

#include <glm/mat2x2.hpp>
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
    /// Edges included.
    bool Contains(const Rect& other) const { return Contains(other.min) && Contains(other.max); }
};

/// A map of canvas points onto canvas points, `linear * point + offset`: how the scales and
/// rotations of an object and its ancestors move what it draws.
struct CanvasTransform {
    glm::mat2 linear{1.0f};
    glm::vec2 offset{0.0f};
    bool identity = true;  ///< no scale or rotation anywhere: points stay where they are

    glm::vec2 Apply(glm::vec2 point) const { return identity ? point : linear * point + offset; }
    /// This map after `inner`: the point goes through `inner` first.
    CanvasTransform Then(const CanvasTransform& inner) const;
    /// The point that maps onto `point`; nothing when the map flattens the plane (a scale of 0).
    bool Invert(glm::vec2 point, glm::vec2& original) const;
    /// The uniform scale when the map only scales evenly and moves (no rotation, no stretch), else 0.
    float UniformScale() const;
    /// The bounds of a rect's four mapped corners.
    Rect Bounds(const Rect& rect) const;

    /// A scale by `scale` and a rotation by `radians` (counterclockwise as seen) about `pivot`.
    static CanvasTransform About(glm::vec2 pivot, glm::vec2 scale, float radians);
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
    /// The rectangle inside `parent`, the rect of the nearest ancestor with one, for walks that
    /// already know it (the canvas's own size for a canvas).
    Rect RectIn(const Rect& parent) const;
    /// The canvas point the object scales and turns about: its pivot in `rect`, its own rect.
    glm::vec2 PivotPoint(const Rect& rect) const { return rect.min + _pivot * rect.Size(); }

private:
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
};

/// The object's own scale and rotation about its rect's pivot (`rect`, its rect), or the identity
/// when it has neither. Rotation is the part of its local rotation about z.
CanvasTransform LocalPose(const Object& object, const RectTransform& transform, const Rect& rect);
/// Everything that moves what the object draws: its own pose and those of its ancestors.
CanvasTransform CanvasTransformOf(const Object& object);

}  // namespace engine::ui
