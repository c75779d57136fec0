#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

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
    if (const Canvas* canvas = Owner().GetComponent<Canvas>())
        return {{0.0f, 0.0f}, canvas->Size()};
    Rect parent{{0.0f, 0.0f}, Canvas::DEFAULT_SIZE};
    const Object* above = Owner().Parent();
    while (above && !above->GetComponent<RectTransform>()) above = above->Parent();
    if (above)
        parent = above->GetComponent<RectTransform>()->WorldRect();

    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 spanMin = parent.min + _anchorMin * parentSize;
    const glm::vec2 spanMax = parent.min + _anchorMax * parentSize;
    const glm::vec2 size = (spanMax - spanMin) + _sizeDelta;
    const glm::vec2 anchorPoint = spanMin + _pivot * (spanMax - spanMin);
    const glm::vec2 pivotPoint = anchorPoint + _anchoredPosition;
    const glm::vec2 min = pivotPoint - _pivot * size;
    return {min, min + size};
}

}  // namespace engine::ui
