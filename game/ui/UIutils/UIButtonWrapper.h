#pragma once
/// A popup's button wrapper: one platform button and one current action. `Init(onClick)` replaces
/// the action; the button gets its one listener at the first `Init`, so however often a popup is
/// filled, each click runs the current action once.

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "game/scriptable/SoundContent.h"

namespace tarvel::UI::UIutils {

class UIButtonWrapper : public engine::Component {
public:
    // Scene references
    engine::Weak<engine::ui::Button> button;  ///< optional: without one, clicks never come
    /// The sound of a click.
    std::string_view clickSound = Scriptable::Sound::ButtonClick;

    /// Makes `onClick` the action of every later click.
    void Init(std::function<void()> onClick);
    /// Whether the button takes touches. One that does not lets them through to whatever lies
    /// beneath, as a button on its way off the screen: a popup's buttons while it hides.
    void SetPressable(bool pressable);

protected:
    UIButtonWrapper() : Component(false) {}

private:
    void Clicked();

    std::function<void()> _onClick;
    bool _listening = false;
};

}  // namespace tarvel::UI::UIutils
