#pragma once
/// A fade over a whole subtree: the group's alpha multiplies the alpha of every graphic on its object
/// and below it (nested groups multiply), so a popup fades in and out as one. Touches are not
/// affected.

#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    CanvasGroup() : Component(false) {}

    float Alpha() const { return _alpha; }
    /// Clamped to 0..1.
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }

private:
    float _alpha = 1.0f;
};

/// The product of the alphas of the enabled groups on the object and its ancestors.
float GroupAlphaOf(const Object& object);

}  // namespace engine::ui
