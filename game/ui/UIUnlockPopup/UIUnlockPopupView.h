#pragma once
/// The unlock notice of a character the player has just reached. The result popup opens it with the
/// character's name, its icon and a callback for the moment it closes. Claim makes the character
/// the player's at once (selected, saved, standing in the arena); Skip changes nothing. Either way
/// the popup closes, and the callbacks given since the last close run, in order, once.
///
/// View and presenter, as the result popup: the static entry points act on the view created last
/// and do nothing while there is none. The animator takes "Show" and "Hide"; the last asked for
/// wins.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupButtons.h"

namespace tarvel::UI::UIUnlockPopup {

/// The record of one showing; it holds nothing.
class ViewData {};

class UIUnlockPopupView;

class UIUnlockPopupPresenter {
public:
    /// Serves `view`, which owns the presenter.
    explicit UIUnlockPopupPresenter(UIUnlockPopupView& view) : _view(view) {}

    /// The view's `Init` with a new `ViewData`.
    void Init();

private:
    UIUnlockPopupView& _view;
};

class UIUnlockPopupView : public engine::Component {
public:
    UIUnlockPopupView();
    ~UIUnlockPopupView() override;

    // Scene references
    engine::Weak<engine::Animator> animator;  ///< optional; takes "Show" and "Hide"
    /// Optional: what the animator shows and hides, made live at once by every showing.
    engine::Weak<engine::Object> content;
    /// Optional: what keeps touches off whatever lies beneath while the popup is open; from the
    /// moment it hides it lets them through, with the buttons.
    engine::Weak<engine::ui::Graphic> blocker;
    engine::Weak<engine::ui::Text> whatsNewText;         ///< optional: "New skin"
    engine::Weak<engine::ui::Text> unlockText;           ///< optional: "UNLOCKED"
    engine::Weak<engine::ui::Text> characterNameText;    ///< optional: the character's name
    engine::Weak<engine::ui::Image> characterIcon;       ///< optional
    engine::Weak<UIUnlockPopupClaimButton> claimButton;  ///< required
    engine::Weak<UIUnlockPopupSkipButton> skipButton;    ///< required

    // Entry points: on the registered view, or nothing while there is none
    /// Fills and opens the popup for the character of that asset name and icon. `onHideCallback`,
    /// if given, runs at the next hide and never again.
    static void Show(std::optional<std::u16string> characterName, std::string sprite,
                     std::function<void()> onHideCallback);
    static void Hide();
    /// Whether the registered view is open: shown, and not hidden since.
    static bool IsOpen();

    void ShowView(std::optional<std::u16string> characterName, std::string sprite,
                  std::function<void()> onHideCallback);
    /// "Hide", then the hide callbacks of the showings since the last hide, in order; they are
    /// dropped. The buttons take no touches until the next showing.
    void HideView();
    /// Stores `viewData`, then sets the texts, the icon, Claim and Skip.
    void Init(ViewData viewData);

    /// Selects the character, saves, puts it into the arena (if the catalogue has it) and hides.
    void OnClaimButtonClicked();
    void OnSkipButtonClicked() { HideView(); }

    bool Shown() const { return _shown; }
    const std::optional<std::u16string>& CharacterName() const { return _characterName; }

protected:
    void Awake() override;
    /// Makes the presenter, unless one is set.
    void Start() override;

private:
    /// The blocker and the buttons take touches, or let them all through.
    void TakeTouches(bool pressable);
    /// Sets `trigger` on the animator and takes back `cancelled`, so that the last asked for wins.
    void Trigger(const char* trigger, const char* cancelled);

    std::unique_ptr<UIUnlockPopupPresenter> _presenter;
    std::optional<ViewData> _data;
    std::optional<std::u16string> _characterName;
    std::string _characterIcon;
    bool _shown = false;
    /// Raised at the end of every showing; nothing subscribes.
    engine::Event<> _onShow;
    /// The hide callbacks given since the last hide, in the order of their showings.
    std::vector<std::function<void()>> _onHide;
};

}  // namespace tarvel::UI::UIUnlockPopup
