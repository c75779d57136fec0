#pragma once
/// The pause card over a battle: `ResumeButton`, `SettingsButton` and `LeaveBattleButton`, opened by
/// the battle's `PauseButton` (and Escape, a controller's Start, the window losing the focus). While
/// it is open the game's time stands still: the time scale is 0, so the rules' timers, the
/// routines, the animations and the physics wait, and the sound holds. Resuming restores the time
/// scale in force before (the debug slider's value included) and the battle goes on exactly where it
/// was. Traced as {"kind":"pause"} and {"kind":"resume"}. Leaving asks first (the confirmation card),
/// since it gives up the word.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "game/ui/UICard/UICard.h"

namespace tarvel::UI::UIPause {

class UIPauseCard : public engine::Component {
public:
    /// Object names, as scripts reach them.
    static constexpr const char* OBJECT_NAME = "PauseCard";
    static constexpr const char* PAUSE_BUTTON = "PauseButton";
    static constexpr const char* RESUME_BUTTON = "ResumeButton";
    static constexpr const char* SETTINGS_BUTTON = "SettingsButton";
    static constexpr const char* LEAVE_BATTLE_BUTTON = "LeaveBattleButton";

    /// The card created last; empty while there is none.
    static engine::Weak<UIPauseCard> Instance();
    /// Whether the card created last holds the game paused.
    static bool IsPaused();

    // Scene references
    engine::Weak<UICard::UICard> card;
    engine::Weak<engine::ui::Button> pauseButton;  ///< the battle screen's
    engine::Weak<engine::ui::Button> resumeButton;
    engine::Weak<engine::ui::Button> settingsButton;
    engine::Weak<engine::ui::Button> leaveButton;

    /// Raised by the card's Settings button: whoever shows the settings opens them over the card.
    engine::Event<> OnSettingsAsked;

    /// Stands the game's time still and opens the card; nothing when paused already.
    void Pause();
    /// Closes the card and gives the game its time back; nothing unless paused.
    void Resume();
    /// Asks whether to leave the battle; yes resumes and leaves for the menu.
    void AskToLeave();
    bool Paused() const { return _paused; }
    /// The time scale that resuming restores: set while paused (the debug slider) it takes effect
    /// then, not before.
    void SetScaleOnResume(float scale) { _scaleBefore = scale; }

protected:
    void Awake() override;

private:
    void Leave();

    bool _paused = false;
    float _scaleBefore = 1;
};

}  // namespace tarvel::UI::UIPause
