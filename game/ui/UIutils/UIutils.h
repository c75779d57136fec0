#pragma once
/// Small reusable widgets: a text panel, colour-by-tag for images and texts, a list of objects set in
/// the scene, and a progress bar.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scriptable/CustomColor.h"

namespace tarvel::UI::UIutils {

/// Wraps one text label, so that others set text and colour without knowing the label.
class UITextPanel : public engine::Component {
public:
    engine::Weak<engine::ui::Text> _text;

    const std::u16string& Text() const { return _text->GetText(); }
    void SetText(const std::u16string& text) { _text->SetText(text); }
    void SetColor(const engine::ui::Color& color) { _text->SetColor(color); }
    /// One step of a fade-out: alpha × (1 − frame time × speed, limited to 0..1). Once per frame.
    void LerpToTransparent(float speed);
};

using ColorList = std::shared_ptr<const std::vector<Scriptable::CustomColor>>;

/// The colour of a tag in the list, or nullptr after logging "Tag '<tag>' was not found!".
const Scriptable::CustomColor* FindColor(const ColorList& colors, const std::string& tag);

class UIImageColorKeyDep : public engine::Component {
public:
    ColorList _colors;
    engine::Weak<engine::ui::Image> _image;

    void SetColorFromTag(const std::string& tag);
};

class UITextColorKeyDep : public engine::Component {
public:
    ColorList _colors;
    engine::Weak<engine::ui::Text> _text;

    void SetColorFromTag(const std::string& tag);
};

/// A list of scene objects set in the scene, read in its order.
class UIChildList : public engine::Component {
public:
    std::vector<engine::Weak<engine::Object>> _objects;

    const std::vector<engine::Weak<engine::Object>>& Objects() const { return _objects; }
};

class UIProgressBar : public engine::Component {
public:
    engine::Weak<engine::ui::Image> _image;
    engine::Weak<UITextPanel> _text;

    virtual void SetFillValue(float value) { _image->SetFillAmount(value); }
    virtual void SetTextValue(const std::u16string& value) { _text->SetText(value); }
};

}  // namespace tarvel::UI::UIutils
