#pragma once
/// A card over the screens (the confirmation card, the pause card, the stats): its root carries the
/// card and the animator and stays live; the content is what the animator shows and hides, the
/// shade that keeps touches off the screens beneath while the card is open and the window on it.
/// The animator takes "Show" and "Hide"; the last of the two asked for wins.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace tarvel::UI::UICard {

class UICard : public engine::Component {
public:
    UICard() : Component(false) {}

    // Scene references
    engine::Weak<engine::Animator> animator;  ///< takes "Show" and "Hide"
    engine::Weak<engine::Object> content;     ///< made live at every opening
    engine::Weak<engine::ui::Graphic> blocker;
    /// The card's buttons: pressable while it is open, not from the moment it hides.
    std::vector<engine::Weak<engine::ui::Button>> buttons;

    /// Opens the card (with the popups' sound): the content live, the blocker and buttons taking
    /// touches, "Show". Opening an open card changes nothing.
    void Open();
    /// "Hide": from now on touches go through to what lies beneath.
    void Close();
    bool IsOpen() const { return _open; }

private:
    void TakeTouches(bool pressable);
    void Trigger(const char* trigger, const char* cancelled);

    bool _open = false;
};

}  // namespace tarvel::UI::UICard
