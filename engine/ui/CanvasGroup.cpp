/*
 * Multiplies enabled groups' alphas from the object up to its root: 0.5 inside 0.5 gives 0.25, no
 * group 1.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Object.h"

namespace engine::ui {

float GroupAlphaOf(const Object& object) {
    float alpha = 1.0f;
    for (const Object* at = &object; at; at = at->Parent())
        if (const auto* group = at->GetComponent<CanvasGroup>(); group && group->Enabled())
            alpha *= group->Alpha();
    return alpha;
}

}  // namespace engine::ui
