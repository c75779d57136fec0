/*
 * Computes where UI rects lie and how scales and rotations move them. RectIn does the anchor
 * arithmetic for one object, and WorldRect feeds it the rect of the nearest ancestor that has one.
 * Poses are kept apart from rects: LocalPose builds one object's map about its pivot, and
 * CanvasTransformOf chains these maps up to the root. The `identity` flag lets unscaled, unrotated
 * objects skip the matrix work.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

CanvasTransform CanvasTransform::Then(const CanvasTransform& inner) const {
    if (identity)
        return inner;
    if (inner.identity)
        return *this;
    // The inner offset passes through the outer map too: an outer scale of 2 with offset 10 around
    // an inner offset of 5 gives 2 * 5 + 10 = 20.
    return {linear * inner.linear, linear * inner.offset + offset, false};
}

bool CanvasTransform::Invert(glm::vec2 point, glm::vec2& original) const {
    if (identity) {
        original = point;
        return true;
    }
    const float determinant = glm::determinant(linear);
    // The determinant is the factor by which areas grow, so near zero there is no usable inverse;
    // `original` is then left untouched.
    if (std::abs(determinant) < 1e-9f)
        return false;
    original = glm::inverse(linear) * (point - offset);
    return true;
}

float CanvasTransform::UniformScale() const {
    if (identity)
        return 1.0f;
    const glm::vec2 x = linear[0];
    const glm::vec2 y = linear[1];
    if (x.y != 0 || y.x != 0 || x.x != y.y || x.x <= 0)
        return 0.0f;
    return x.x;
}

Rect CanvasTransform::Bounds(const Rect& rect) const {
    if (identity)
        return rect;
    const glm::vec2 corners[] = {Apply(rect.min), Apply({rect.max.x, rect.min.y}),
                                 Apply({rect.min.x, rect.max.y}), Apply(rect.max)};
    Rect bounds{corners[0], corners[0]};
    for (const glm::vec2& corner : corners) {
        bounds.min = glm::min(bounds.min, corner);
        bounds.max = glm::max(bounds.max, corner);
    }
    return bounds;
}

CanvasTransform CanvasTransform::About(glm::vec2 pivot, glm::vec2 scale, float radians) {
    if (scale == glm::vec2(1.0f) && radians == 0)
        return {};
    // Counterclockwise as seen, with y growing down.
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // glm takes columns: at a quarter turn the x axis (1, 0) maps to (0, -1), which is up on the
    // canvas. The scale is applied before the turn.
    const glm::mat2 rotation{glm::vec2(c, -s), glm::vec2(s, c)};
    const glm::mat2 linear = rotation * glm::mat2(glm::vec2(scale.x, 0.0f), glm::vec2(0.0f, scale.y));
    // This offset keeps the pivot in place: with the pivot at 50 and a scale of 2 it is -50, and 2
    // * 50 - 50 = 50.
    return {linear, pivot - linear * pivot, false};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    _anchorMin = _anchorMax = anchor;
    _pivot = anchor;
    _sizeDelta = size;
    _anchoredPosition = position;
}

void RectTransform::Stretch(float inset) {
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _pivot = {0.5f, 0.5f};
    // With the pivot centred the loss is split evenly: in a parent 200 wide, an inset of 10 gives
    // a width of 180, from 10 to 190.
    _sizeDelta = {-2 * inset, -2 * inset};
    _anchoredPosition = {0.0f, 0.0f};
}

void RectTransform::Span(glm::vec2 anchorMin, glm::vec2 anchorMax) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = {0.5f, 0.5f};
    _sizeDelta = {0.0f, 0.0f};
    _anchoredPosition = {0.0f, 0.0f};
}

Rect RectTransform::WorldRect() const {
    Rect parent{{0.0f, 0.0f}, Canvas::DEFAULT_SIZE};
    // A canvas ends the climb, because RectIn gives it its own size whatever the parent is.
    if (!Owner().GetComponent<Canvas>()) {
        const Object* above = Owner().Parent();
        while (above && !above->GetComponent<RectTransform>()) above = above->Parent();
        if (above)
            parent = above->GetComponent<RectTransform>()->WorldRect();
    }
    return RectIn(parent);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    if (const Canvas* canvas = Owner().GetComponent<Canvas>())
        return {{0.0f, 0.0f}, canvas->Size()};
    // Across a parent from 0 to 200, anchors 0.25 and 0.75 span 50 to 150. A size delta of 20
    // makes the width 120; with the pivot at 0.5 and a position of 5 the pivot lands on 105, so
    // the rect runs from 45 to 165.
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 spanMin = parent.min + _anchorMin * parentSize;
    const glm::vec2 spanMax = parent.min + _anchorMax * parentSize;
    const glm::vec2 size = (spanMax - spanMin) + _sizeDelta;
    const glm::vec2 anchorPoint = spanMin + _pivot * (spanMax - spanMin);
    const glm::vec2 pivotPoint = anchorPoint + _anchoredPosition;
    const glm::vec2 min = pivotPoint - _pivot * size;
    return {min, min + size};
}

CanvasTransform LocalPose(const Object& object, const RectTransform& transform, const Rect& rect) {
    const glm::vec3& scale = object.LocalScale();
    const glm::quat& rotation = object.LocalRotation();
    if (scale.x == 1 && scale.y == 1 && rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        return {};
    // The turn of the x axis within the canvas plane: the rotation's part about z.
    const glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    // An x axis pointing straight out of the canvas has no direction within it, so it counts as no
    // turn.
    const float radians = (x.x == 0 && x.y == 0) ? 0.0f : std::atan2(x.y, x.x);
    return CanvasTransform::About(transform.PivotPoint(rect), {scale.x, scale.y}, radians);
}

CanvasTransform CanvasTransformOf(const Object& object) {
    CanvasTransform result;
    // Climbing from the object outwards, each ancestor's pose goes in front of the result and so
    // acts after the poses below it.
    for (const Object* at = &object; at; at = at->Parent())
        if (const auto* transform = at->GetComponent<RectTransform>())
            result = LocalPose(*at, *transform, transform->WorldRect()).Then(result);
    return result;
}

}  // namespace engine::ui
