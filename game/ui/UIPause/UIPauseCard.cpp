/*
 * Stops and restarts the game's time around the pause card and turns its buttons into calls.
 * Pausing saves the time scale and resuming puts the saved value back; `_paused` guards both, so a
 * repeated call of either does nothing. Leaving passes through the confirmation card when there is
 * one.
 */
#include "game/ui/UIPause/UIPauseCard.h"

#include "engine/audio/Audio.h"
#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/controllers/TurnController.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UICard/UIConfirmCard.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIPause {
namespace {

using Registry = engine::Registration<UIPauseCard, engine::RegistrationRule::LastWins>;
using Scriptable::Texts;

void Click() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
}

}  // namespace

engine::Weak<UIPauseCard> UIPauseCard::Instance() {
    return Registry::Get();
}

bool UIPauseCard::IsPaused() {
    // With no card registered the pointer is null and the game counts as running.
    const UIPauseCard* card = Registry::Get();
    return card && card->Paused();
}

void UIPauseCard::Awake() {
    Registry::Offer(*this);
    // The click after the pause line, as the resume's after the resume line: the pause's one gap
    // in the trace holds both.
    pauseButton->onClick += engine::Bind(*this, [](UIPauseCard& self) {
        self.Pause();
        Click();
    });
    resumeButton->onClick += engine::Bind(*this, &UIPauseCard::Resume);
    settingsButton->onClick += engine::Bind(*this, [](UIPauseCard& self) {
        Click();
        self.OnSettingsAsked.Invoke();
    });
    leaveButton->onClick += engine::Bind(*this, [](UIPauseCard& self) {
        Click();
        self.AskToLeave();
    });
}

void UIPauseCard::Pause() {
    if (_paused)
        return;
    _paused = true;
    // Must be read before the scale goes to 0: a game at 0.5 saves 0.5 and resumes at 0.5. A
    // second pass through here would save 0, which the early return prevents.
    _scaleBefore = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    engine::audio::Audio::SetPaused(true);
    engine::Trace::Write("pause");
    card->Open();
}

void UIPauseCard::Resume() {
    if (!_paused)
        return;
    _paused = false;
    card->Close();
    engine::Time::SetTimeScale(_scaleBefore);
    engine::audio::Audio::SetPaused(false);
    engine::Trace::Write("resume");
    Click();
}

void UIPauseCard::AskToLeave() {
    const auto confirm = UICard::UIConfirmCard::Instance();
    // Without a confirmation card the press leaves at once, unasked.
    if (!confirm) {
        Leave();
        return;
    }
    confirm->Ask(Texts::Get("confirm.leaveQuestion"), Texts::Get("confirm.leave"),
                 Texts::Get("confirm.keepPlaying"), engine::Bind(*this, &UIPauseCard::Leave));
}

void UIPauseCard::Leave() {
    // Resuming comes first because the menu needs running time too: the scale would otherwise stay
    // 0 and the sound held.
    Resume();
    Controllers::TurnController::Instance()->GoBackToMenu();
}

}  // namespace tarvel::UI::UIPause
