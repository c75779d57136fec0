/*
 * Plays the result popup's progress section: the fill of the bar, the count of the percentage and
 * the handover to the unlock popup. The section's `Init` passes the view's events on to the bar,
 * and the show event then starts one routine for the fill and one for the text. Both read the same
 * stored progression at each step, so `Init` has to store it before the event is raised.
 */
#include "game/ui/UIResultPopup/UIResultPopupCharacterProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Bind.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIResultPopup {

// A fraction of 0.379 gives 37.9 and shows 37. NaN becomes 0 before the clamp, whose comparisons
// would let it through to the cast.
std::u16string PercentageText(float fraction) {
    // Content keeps the fraction finite and small; the clamp only keeps a broken one (a character
    // of level 1 divides by zero) from overflowing the whole number.
    const float percent = std::isnan(fraction) ? 0.0f : std::clamp(100.0f * fraction, -1e9f, 1e9f);
    return Scriptable::Texts::Format(
        "result.percent", {{"percent", engine::text::ToUtf16(std::to_string(static_cast<int>(percent)))}});
}

void UIResultPopupCharacterProgressBar::Init(Characters::CharacterProgression progression, bool hasPlayerWon,
                                             engine::Event<>& showEvent, engine::Event<>& hideEvent,
                                             std::function<void()> onNewCharacterUnlocked) {
    _characterProgress = progression;
    _hasPlayerWon = hasPlayerWon;
    _onNewCharacterUnlocked = std::move(onNewCharacterUnlocked);
    // The values above are replaced at every call, but a second subscription would run `OnShow`
    // twice for one showing.
    if (_subscribed)
        return;
    showEvent += engine::Bind(*this, &UIResultPopupCharacterProgressBar::OnShow);
    hideEvent += engine::Bind(*this, &UIResultPopupCharacterProgressBar::OnHide);
    _subscribed = true;
}

void UIResultPopupCharacterProgressBar::OnShow() {
    // A popup with no notice left to show hides the section, and with it the bar: nothing to fill.
    if (!IsActiveAndEnabled())
        return;
    SetFillAmount();
    SetPercentageText();
}

float UIResultPopupCharacterProgressBar::Duration() const {
    return _hasPlayerWon ? timeToFill : 0.0f;
}

void UIResultPopupCharacterProgressBar::SetFillAmount() {
    if (!fill)
        return;
    // The new number also retires an older fill: if run 1 is still filling when run 2 starts, it
    // finds 1 != 2 at its next step and ends without reporting a character.
    StartRoutine(FillProgressBar(Duration(), ++_fillRun));
}

void UIResultPopupCharacterProgressBar::SetPercentageText() {
    if (!percentageText)
        return;
    StartRoutine(FillPercentageText(Duration(), ++_textRun));
}

engine::Routine UIResultPopupCharacterProgressBar::FillProgressBar(float duration, int run) {
    for (float t = 0;; t += engine::Time::DeltaTime()) {
        // Tested again after each wait, since a newer showing may have begun or the image may be
        // gone by then.
        if (run != _fillRun || !fill)
            co_return;
        const Characters::CharacterProgression& progress = _characterProgress;
        if (t < duration) {
            // From 0.2 to 0.6 over 1 s, t = 0.5 gives 0.2 + 0.5 * 0.4 / 1 = 0.4. A duration of 0
            // fails the test above, so nothing divides by it.
            fill->SetFillAmount(progress.prev + t * (progress.current - progress.prev) / duration);
            co_await engine::NextFrame{};
            continue;
        }
        // The last t below `duration` falls short of the end, so the exact value is set here. The
        // report after it does not ask who won: a loss with `current` at 1 or more makes it too.
        fill->SetFillAmount(progress.current);
        if (progress.current >= 1 && _onNewCharacterUnlocked)
            _onNewCharacterUnlocked();
        co_return;
    }
}

engine::Routine UIResultPopupCharacterProgressBar::FillPercentageText(float duration, int run) {
    // A tick each time the count passes a step of PROGRESS_TICK_PERCENT.
    const auto step = [](float fraction) {
        // 0.37 gives 37 / 5 = 7.4, so step 7; the clamp keeps the steps within 0 to 20.
        return std::isnan(fraction) ? 0
                                    : static_cast<int>(std::floor(std::clamp(fraction, 0.0f, 1.0f) * 100.0f /
                                                                  PROGRESS_TICK_PERCENT));
    };
    // Counting from the step of `prev` keeps the steps gained earlier silent: from 0.22 the count
    // starts at step 4, and the first tick comes at 25 percent.
    int ticked = step(_characterProgress.prev);
    for (float t = 0;; t += engine::Time::DeltaTime()) {
        if (run != _textRun || !percentageText)
            co_return;
        const Characters::CharacterProgression& progress = _characterProgress;
        if (t < duration) {
            const float shown = progress.prev + (t / duration) * (progress.current - progress.prev);
            percentageText->SetText(PercentageText(shown));
            // A long frame that passes two steps sounds one tick, as `ticked` jumps straight to
            // the newest step.
            if (step(shown) > ticked) {
                ticked = step(shown);
                Utils::PlaySound(Scriptable::Sound::ProgressTick);
            }
            co_await engine::NextFrame{};
            continue;
        }
        percentageText->SetText(PercentageText(progress.current));
        co_return;
    }
}

void UIResultPopupCharacterProgress::Init(CharacterProgressData data, engine::Event<>& showEvent,
                                          engine::Event<>& hideEvent) {
    _data = std::move(data);
    if (characterIcon)
        characterIcon->SetSprite(_data->Icon());
    if (newSkinText)
        newSkinText->SetText(Scriptable::Texts::Get("result.newSkin"));
    if (characterProgressBar)
        characterProgressBar->Init(_data->CharacterProgress(), _data->HasPlayerWon(), showEvent, hideEvent,
                                   engine::Bind(*this, &UIResultPopupCharacterProgress::OnCharacterUnlocked));
}

void UIResultPopupCharacterProgress::OnCharacterUnlocked() {
    // A player who left the popup while the bar filled has started something else: the notice waits
    // for the next result popup, as nothing marked it.
    if (!UIResultPopupView::IsOpen())
        return;
    UIResultPopupView::Hide();
    // A copy, which the callback below copies again: it still names this character if a later
    // `Init` has replaced `_data` by then.
    const std::optional<std::u16string> name = _data->CharacterName();
    UIUnlockPopup::UIUnlockPopupView::Show(name, _data->Icon(), [name] {
        UIResultPopupView::Reopen();
        Managers::SaveManager::Instance().PlayerSave.SetCharacterUnlockShown(name);
    });
}

}  // namespace tarvel::UI::UIResultPopup
