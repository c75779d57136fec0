/*
 * Opens, fills and closes the popup that ends a battle. The turns manager's `OnResultDue` leads to
 * `ShowView`, which has the presenter gather the data and hand it to `Init`, then opens the window
 * and raises the show event that sets the progress bar going. The static calls go to the
 * registered view and do nothing when there is none.
 */
#include "game/ui/UIResultPopup/UIResultPopupView.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "engine/platform/Text.h"
#include "game/controllers/TurnController.h"
#include "game/managers/GameSettings.h"
#include "game/managers/PlayerStats.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIResultPopup/UIResultPopupPresenter.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIResultPopup {
namespace {

/// The view created last.
using Registry = engine::Registration<UIResultPopupView, engine::RegistrationRule::LastWins>;

/// The delayed call of the battle state that opens the popup 5 s after a battle completes.
constexpr const char* GAME_ENDED_CALL = "Game Ended";

}  // namespace

bool UIResultPopupView::ExtrasShown() {
    return Managers::GameSettings::ResultExtras(Managers::GameSettings::Current());
}

UIResultPopupView::UIResultPopupView() : Component(false) {}

UIResultPopupView::~UIResultPopupView() = default;

void UIResultPopupView::Awake() {
    Registry::Offer(*this);
    // Leaving a completed battle for the menu before its result opens: there is nothing to come back
    // to from the popup, so it never opens over the menu.
    Managers::TurnsManager::Instance().OnGoToMenuInLevel += engine::Bind(
        *this, [](UIResultPopupView&) { Utils::FunctionTimer::StopAllTimersWithName(GAME_ENDED_CALL); });
    Managers::TurnsManager::Instance().OnResultDue +=
        engine::Bind(*this, [](UIResultPopupView& view, bool won) {
            // Every live view subscribes, while `Show` goes to the registered one: without this
            // test two views would open it twice for one result.
            if (Registry::Get() == &view)
                Show(won);
        });
}

void UIResultPopupView::Start() {
    if (!_presenter)
        _presenter = std::make_unique<UIResultPopupPresenter>(*this);
}

void UIResultPopupView::Show(bool hasPlayerWon) {
    if (UIResultPopupView* view = Registry::Get())
        view->ShowView(hasPlayerWon);
}

void UIResultPopupView::Hide() {
    if (UIResultPopupView* view = Registry::Get())
        view->HideView();
}

void UIResultPopupView::Reopen() {
    if (UIResultPopupView* view = Registry::Get())
        view->ReopenView();
}

bool UIResultPopupView::IsOpen() {
    const UIResultPopupView* view = Registry::Get();
    return view && view->Shown();
}

void UIResultPopupView::ShowView(bool hasPlayerWon) {
    // Stored before the presenter runs, because `Init` reads it for the title, the bar and the
    // level's moment.
    _hasPlayerWon = hasPlayerWon;
    if (_presenter)
        _presenter->Init();
    Open();
    // Comes after `Init`, where the bar subscribes at its first showing and would otherwise miss
    // the event, and after `Open`, since the bar ignores a showing while it is inactive.
    _onShow.Invoke();
}

void UIResultPopupView::HideView() {
    // From here `IsOpen` is false, so a bar that finishes filling after the popup was left does
    // not bring up the unlock popup. The content object stays active.
    _shown = false;
    TakeTouches(false);
    Trigger("Hide", "Show");
    _onHide.Invoke();
}

// Runs no presenter and raises no show event: the bar keeps its full fill and does not report the
// same character a second time.
void UIResultPopupView::ReopenView() {
    Open();
}

void UIResultPopupView::Init(ViewData data) {
    _data = std::move(data);
    if (titleText)
        titleText->SetText(Scriptable::Texts::Get(_hasPlayerWon ? "result.win" : "result.lose"));
    Arrange();
    if (characterProgress) {
        engine::Object& section = characterProgress->Owner();
        section.SetActive(!_data->AllCharactersUnlocked());
        // With no character left the section keeps its old data. A bar subscribed at an earlier
        // showing still hears the event, but returns early because it is inactive.
        if (!_data->AllCharactersUnlocked())
            characterProgress->Init(CharacterProgressData(_data->CharacterName(), _data->CharacterIcon(),
                                                          _data->CharacterProgress(), _hasPlayerWon),
                                    _onShow, _onHide);
    }
    if (adsButton)
        adsButton->Init(engine::Bind(*this, &UIResultPopupView::OnAdsButtonClicked));
    if (menuButton)
        menuButton->Init(engine::Bind(*this, &UIResultPopupView::OnMenuButtonClicked));
    if (nextBattleButton)
        nextBattleButton->Init(engine::Bind(*this, &UIResultPopupView::OnNextBattleButtonClicked));
}

void UIResultPopupView::Arrange() {
    const bool pastTheLast = _data->AllCharactersUnlocked();
    const bool extrasShown = pastTheLast && ExtrasShown() && extras;
    if (window) {
        // The width is kept. The height is `fullHeight` while a character is still to come,
        // `extrasHeight` when none is left and the extras show, and `compactHeight` otherwise.
        const glm::vec2 size = window->SizeDelta();
        window->SetSizeDelta({size.x, !pastTheLast  ? fullHeight
                                      : extrasShown ? extrasHeight
                                                    : compactHeight});
    }
    // Stands before the early return so that extras left from an earlier showing are hidden again.
    if (extras)
        extras->SetActive(extrasShown);
    // Past this point the badge, the texts and the bar of the extras are used without a test, so a
    // scene that sets `extras` has to set them as well.
    if (!extrasShown)
        return;
    const PlayerSave& save = Managers::SaveManager::Instance().PlayerSave;
    const int level = save.PlayerLevel();
    // If a level took 10 points, 37 points would give `into` = 7, `wins` = 3 and a bar at 0.7. On
    // a fresh level `into` is 0 and `wins` is the whole level, so `wins` is not 0 and the label
    // counts down to 1.
    const int into = save.GetPlayerExp() % PlayerSave::EXP_PER_LEVEL;
    const int wins = PlayerSave::EXP_PER_LEVEL - into;
    const auto number = [](long long n) { return engine::text::ToUtf16(std::to_string(n)); };
    levelBadge->SetText(number(level));
    levelText->SetText(Scriptable::Texts::Format(
        wins == 1 ? "result.levelToNextOne" : "result.levelToNext",
        {{"level", number(level)}, {"wins", number(wins)}, {"next", number(level + 1)}}));
    // The cast comes before the division: whole numbers would give 0 all the way up to the next
    // level.
    levelBar->SetFillAmount(static_cast<float>(into) / PlayerSave::EXP_PER_LEVEL);
    streakText->SetText(Scriptable::Texts::Format(
        "result.streak", {{"streak", number(Managers::PlayerStats::Instance().Total().currentStreak)}}));
    // This win began the level: with no character to unlock at it, the badge has its moment.
    if (_hasPlayerWon && into == 0) {
        if (levelBadgeAnimator)
            levelBadgeAnimator->SetTrigger("Pop");
        Utils::PlaySound(Scriptable::Sound::LevelUp);
    }
}

void UIResultPopupView::OnMenuButtonClicked() {
    HideView();
    Controllers::TurnController::Instance()->GoBackToMenuAfterGame();
}

void UIResultPopupView::OnNextBattleButtonClicked() {
    // Hiding first takes the buttons out of reach before the next battle starts, so a second press
    // cannot restart it again.
    HideView();
    Controllers::TurnController::Instance()->RestartTurn();
}

void UIResultPopupView::Open() {
    Utils::PlaySound(Scriptable::Sound::PopupOpen);
    if (content)
        content->SetActive(true);
    TakeTouches(true);
    _shown = true;
    Trigger("Show", "Hide");
}

// The blocker and the buttons switch together: a popup on its way out neither holds touches back
// from the screen beneath nor accepts another press.
void UIResultPopupView::TakeTouches(bool pressable) {
    if (blocker)
        blocker->SetRaycastTarget(pressable);
    if (adsButton)
        adsButton->SetPressable(pressable);
    if (menuButton)
        menuButton->SetPressable(pressable);
    if (nextBattleButton)
        nextBattleButton->SetPressable(pressable);
}

void UIResultPopupView::Trigger(const char* trigger, const char* cancelled) {
    if (!animator)
        return;
    // Clears the opposite trigger first: a "Hide" still waiting when "Show" is set could otherwise
    // close the popup just opened.
    animator->ResetTrigger(cancelled);
    animator->SetTrigger(trigger);
}

}  // namespace tarvel::UI::UIResultPopup
