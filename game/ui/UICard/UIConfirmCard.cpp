/*
 * Asks one question at a time on a UICard and runs the callback of the button chosen. Ask stores
 * the labels and callbacks and opens the card; both buttons and Cancel end in Choose, which does
 * nothing once the card is closed.
 */
#include "game/ui/UICard/UIConfirmCard.h"

#include <utility>

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "game/scriptable/SoundContent.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UICard {
namespace {

using Registry = engine::Registration<UIConfirmCard, engine::RegistrationRule::LastWins>;

}  // namespace

engine::Weak<UIConfirmCard> UIConfirmCard::Instance() {
    return Registry::Get();
}

void UIConfirmCard::Awake() {
    Registry::Offer(*this);
    confirmButton->onClick += engine::Bind(*this, [](UIConfirmCard& self) { self.Choose(true); });
    cancelButton->onClick += engine::Bind(*this, [](UIConfirmCard& self) { self.Choose(false); });
}

void UIConfirmCard::Ask(const std::u16string& question, const std::u16string& confirm,
                        const std::u16string& cancel, std::function<void()> onConfirm,
                        std::function<void()> onCancel) {
    questionText->SetText(question);
    confirmLabel->SetText(confirm);
    cancelLabel->SetText(cancel);
    _onConfirm = std::move(onConfirm);
    _onCancel = std::move(onCancel);
    // On an open card this returns at once, so a replacing question shows its new text without a
    // second opening sound.
    card->Open();
}

void UIConfirmCard::Cancel() {
    if (IsOpen())
        Choose(false);
}

void UIConfirmCard::Choose(bool confirmed) {
    if (!IsOpen())
        return;
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    card->Close();
    // Taken out first: the answer may ask the next question.
    std::function<void()> answer = std::exchange(confirmed ? _onConfirm : _onCancel, nullptr);
    // Both are emptied before the answer runs: clearing them afterwards would wipe the callbacks
    // of a question asked from within it.
    _onConfirm = nullptr;
    _onCancel = nullptr;
    if (answer)
        answer();
}

}  // namespace tarvel::UI::UICard
