/*
 * Looks up colours by tag for images and texts, which keep their colour when the tag is missing,
 * and fades text panels.
 */
#include "game/ui/UIutils/UIutils.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tarvel::UI::UIutils {

void UITextPanel::LerpToTransparent(float speed) {
    engine::ui::Color color = _text->GetColor();
    // At speed 2 and a 0.1 s frame, t is 0.2: alpha 1 becomes 0.8, then 0.64. The upper limit
    // keeps a long frame from making alpha negative.
    const float t = std::clamp(engine::Time::DeltaTime() * speed, 0.0f, 1.0f);
    color.a *= 1.0f - t;
    _text->SetColor(color);
}

const Scriptable::CustomColor* FindColor(const ColorList& colors, const std::string& tag) {
    // A null list counts as empty, and the first of several equal tags wins. The result points
    // into the list, so it must not outlive it.
    if (colors)
        for (const auto& color : *colors)
            if (color.Tag == tag)
                return &color;
    engine::Log::Info("Tag '" + tag + "' was not found!");
    return nullptr;
}

void UIImageColorKeyDep::SetColorFromTag(const std::string& tag) {
    if (const auto* color = FindColor(_colors, tag))
        _image->SetColor(color->Color);
}

void UITextColorKeyDep::SetColorFromTag(const std::string& tag) {
    if (const auto* color = FindColor(_colors, tag))
        _text->SetColor(color->Color);
}

}  // namespace tarvel::UI::UIutils
