#pragma once
/// The end-of-battle popup. The battle state opens it 5 s after a battle completes; it says who won,
/// shows the way to the next character whose unlock notice is still to come, and
/// offers the next battle and the way back to the menu. When its bar reaches 100 % it steps aside
/// for the unlock popup and comes back once that one closes.
///
/// View and presenter: the view holds the widgets and the static entry points, which act on the
/// view created last and do nothing while there is none; the presenter gathers a `ViewData` and
/// hands it to `Init`. The animator takes "Show" and "Hide"; the last of the two asked for wins.

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterData.h"
#include "game/ui/UIResultPopup/UIResultPopupButtons.h"
#include "game/ui/UIResultPopup/UIResultPopupCharacterProgress.h"

namespace tarvel::UI::UIResultPopup {

class UIResultPopupPresenter;

/// What one showing of the popup shows. Set only by its constructor.
class ViewData {
public:
    ViewData(std::optional<std::u16string> characterName, std::string characterIcon,
             bool allCharactersUnlocked, Characters::CharacterProgression characterProgress)
        : _characterName(std::move(characterName)),
          _characterIcon(std::move(characterIcon)),
          _allCharactersUnlocked(allCharactersUnlocked),
          _characterProgress(characterProgress) {}

    /// The next character's asset name; none when no unlock notice is left to show.
    const std::optional<std::u16string>& CharacterName() const { return _characterName; }
    /// Its icon's resource path; empty when there is none.
    const std::string& CharacterIcon() const { return _characterIcon; }
    bool AllCharactersUnlocked() const { return _allCharactersUnlocked; }
    /// The way to that character, 1 meaning reached.
    const Characters::CharacterProgression& CharacterProgress() const { return _characterProgress; }

private:
    std::optional<std::u16string> _characterName;
    std::string _characterIcon;
    bool _allCharactersUnlocked;
    Characters::CharacterProgression _characterProgress;
};

class UIResultPopupView : public engine::Component {
public:
    UIResultPopupView();
    ~UIResultPopupView() override;

    // Scene references, each optional
    engine::Weak<engine::Animator> animator;  ///< takes "Show" and "Hide"
    /// What the animator shows and hides. Every showing makes it live at once, so that the bar's
    /// routines can start before the animator's next run.
    engine::Weak<engine::Object> content;
    /// What keeps touches off the screens beneath while the popup is open. From the moment the
    /// popup hides it lets them through, with the buttons: nothing hiding stands in a finger's way.
    engine::Weak<engine::ui::Graphic> blocker;
    engine::Weak<engine::ui::Text> titleText;
    engine::Weak<UIResultPopupCharacterProgress> characterProgress;
    engine::Weak<UIResultPopupAdsButton> adsButton;
    engine::Weak<UIResultPopupMenuButton> menuButton;
    engine::Weak<UIResultPopupNextBattleButton> nextBattleButton;
    /// The window, which shrinks to its title and buttons when no character is left to unlock (to
    /// `compactHeight`, or `extrasHeight` with the extras), and is `fullHeight` tall otherwise.
    engine::Weak<engine::ui::RectTransform> window;
    float fullHeight = 0;
    float compactHeight = 0;
    float extrasHeight = 0;
    /// The middle past the last character, shown when "resultExtras" is on in the settings: the
    /// level on its badge, the way to the next level and the win streak.
    engine::Weak<engine::Object> extras;
    engine::Weak<engine::ui::Text> levelBadge;
    engine::Weak<engine::Animator> levelBadgeAnimator;  ///< takes "Pop" at a level reached
    engine::Weak<engine::ui::Text> levelText;
    engine::Weak<engine::ui::Image> levelBar;  ///< its fill
    engine::Weak<engine::ui::Text> streakText;

    /// Whether the middle past the last character shows the level and the streak: the settings'
    /// "resultExtras" when the popup opens (off unless set: the card then shrinks to its title and
    /// buttons).
    static bool ExtrasShown();

    // Entry points: on the registered view, or nothing while there is none
    /// Fills and opens the popup for a win (true) or a loss (false).
    static void Show(bool hasPlayerWon);
    static void Hide();
    /// Opens the popup again with the content and the bar as they were.
    static void Reopen();
    /// Whether the registered view is open: shown, and not hidden since.
    static bool IsOpen();

    void ShowView(bool hasPlayerWon);
    /// "Hide", then the hide event. The buttons take no touches until the next showing.
    void HideView();
    void ReopenView();
    /// Stores `data` and sets the title, the progress section and the buttons' actions.
    void Init(ViewData data);

    bool Shown() const { return _shown; }
    /// The data of the current showing; none before the presenter's first.
    const std::optional<ViewData>& Data() const { return _data; }

protected:
    /// Registers this view and calls off the popup of a battle left for the menu.
    void Awake() override;
    /// Makes the presenter, unless one is set.
    void Start() override;

private:
    void OnAdsButtonClicked() {}
    void OnMenuButtonClicked();
    void OnNextBattleButtonClicked();
    /// Opens: the content live, the buttons pressable, "Show".
    void Open();
    /// The blocker and the buttons take touches, or let them all through.
    void TakeTouches(bool pressable);
    /// Sets `trigger` on the animator and takes back `cancelled`, so that the last asked for wins.
    void Trigger(const char* trigger, const char* cancelled);
    /// The middle and the window's height for the data of this showing; a level reached with no
    /// character to unlock pops the badge, with a sound.
    void Arrange();

    std::unique_ptr<UIResultPopupPresenter> _presenter;
    std::optional<ViewData> _data;
    bool _hasPlayerWon = false;
    bool _shown = false;
    /// Raised at the end of every showing; the bar starts filling.
    engine::Event<> _onShow;
    /// Raised by every hide.
    engine::Event<> _onHide;
};

}  // namespace tarvel::UI::UIResultPopup
