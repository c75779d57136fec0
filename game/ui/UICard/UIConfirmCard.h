#pragma once
/// The confirmation card: a question over everything else, a button that goes ahead
/// (`ConfirmButton`) and one that takes the question back (`CancelButton`). Anything that gives
/// something up asks through it first: leaving a battle from the pause card, quitting from the menu,
/// resetting the progress.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UICard/UICard.h"

namespace tarvel::UI::UICard {

class UIConfirmCard : public engine::Component {
public:
    /// Object names, as scripts reach them.
    static constexpr const char* OBJECT_NAME = "ConfirmCard";
    static constexpr const char* CONFIRM_BUTTON = "ConfirmButton";
    static constexpr const char* CANCEL_BUTTON = "CancelButton";

    /// The card created last; empty while there is none.
    static engine::Weak<UIConfirmCard> Instance();

    // Scene references
    engine::Weak<UICard> card;
    engine::Weak<engine::ui::Text> questionText;
    engine::Weak<engine::ui::Button> confirmButton;
    engine::Weak<engine::ui::Text> confirmLabel;
    engine::Weak<engine::ui::Button> cancelButton;
    engine::Weak<engine::ui::Text> cancelLabel;

    /// Opens the card asking `question`, its buttons labelled `confirm` and `cancel`. The choice
    /// closes the card, then runs `onConfirm` or `onCancel` (either may be empty) once. Asking while
    /// a question is open replaces it: the earlier one is answered by neither.
    void Ask(const std::u16string& question, const std::u16string& confirm, const std::u16string& cancel,
             std::function<void()> onConfirm, std::function<void()> onCancel = {});
    /// As the Cancel button (Escape, Back); nothing while the card is closed.
    void Cancel();
    bool IsOpen() const { return card && card->IsOpen(); }

protected:
    void Awake() override;

private:
    void Choose(bool confirmed);

    std::function<void()> _onConfirm;
    std::function<void()> _onCancel;
};

}  // namespace tarvel::UI::UICard
