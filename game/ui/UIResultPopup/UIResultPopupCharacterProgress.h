#pragma once
/// The result popup's progress section: the next character's icon, "New Skin", and the bar toward
/// that character with its percentage. On a win the bar and the text count up from where the player
/// stood one point earlier (`prev`) to now (`current`) over `timeToFill` seconds of game time; on a
/// loss they show `current` at once. A bar that reaches 1 hands over to the unlock popup.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterData.h"

namespace tarvel::UI::UIResultPopup {

/// What the section shows. Set only by its constructor.
class CharacterProgressData {
public:
    CharacterProgressData(std::optional<std::u16string> characterName, std::string icon,
                          Characters::CharacterProgression characterProgress, bool hasPlayerWon)
        : _characterName(std::move(characterName)),
          _icon(std::move(icon)),
          _characterProgress(characterProgress),
          _hasPlayerWon(hasPlayerWon) {}

    const std::optional<std::u16string>& CharacterName() const { return _characterName; }
    const std::string& Icon() const { return _icon; }
    const Characters::CharacterProgression& CharacterProgress() const { return _characterProgress; }
    bool HasPlayerWon() const { return _hasPlayerWon; }

private:
    std::optional<std::u16string> _characterName;
    std::string _icon;
    Characters::CharacterProgression _characterProgress;
    bool _hasPlayerWon;
};

class UIResultPopupCharacterProgressBar : public engine::Component {
public:
    UIResultPopupCharacterProgressBar() : Component(false) {}

    // Scene references and numbers
    engine::Weak<engine::ui::Image> bg;    ///< the track; the code leaves it alone
    engine::Weak<engine::ui::Image> fill;  ///< optional; without it the bar never reports a character reached
    engine::Weak<engine::ui::Text> percentageText;  ///< optional
    float timeToFill = 1.0f;                        ///< seconds of game time a win's fill takes
    /// While a win's fill counts up, a tick sounds at every step of this many percent.
    static constexpr float PROGRESS_TICK_PERCENT = 5;

    /// Stores what the next showing fills to. The first call subscribes the bar to the view's
    /// `showEvent` and `hideEvent` for good; later calls only replace the stored values.
    void Init(Characters::CharacterProgression progression, bool hasPlayerWon, engine::Event<>& showEvent,
              engine::Event<>& hideEvent, std::function<void()> onNewCharacterUnlocked);

private:
    /// Starts the fill and the percentage over again, unless the section is hidden.
    void OnShow();
    void OnHide() {}
    void SetFillAmount();
    void SetPercentageText();
    /// A win fills over `timeToFill`; a loss shows `current` at once.
    float Duration() const;
    /// Both routines run on this bar, and each must be stopped alone: a routine ends at its next
    /// step once its number `run` is no longer the bar's current one for it.
    engine::Routine FillProgressBar(float duration, int run);
    engine::Routine FillPercentageText(float duration, int run);

    Characters::CharacterProgression _characterProgress{0.0f, 0.0f};
    bool _hasPlayerWon = false;
    std::function<void()> _onNewCharacterUnlocked;
    bool _subscribed = false;
    int _fillRun = 0;
    int _textRun = 0;
};

class UIResultPopupCharacterProgress : public engine::Component {
public:
    UIResultPopupCharacterProgress() : Component(false) {}

    // Scene references, each optional
    engine::Weak<engine::ui::Image> characterIcon;
    engine::Weak<engine::ui::Text> newSkinText;
    engine::Weak<UIResultPopupCharacterProgressBar> characterProgressBar;

    /// Shows `data`; the bar follows the view's show and hide events.
    void Init(CharacterProgressData data, engine::Event<>& showEvent, engine::Event<>& hideEvent);

private:
    /// The bar reached the character: the result popup steps aside for the unlock popup, and comes
    /// back when that one closes, with the character's notice then marked as shown.
    void OnCharacterUnlocked();

    std::optional<CharacterProgressData> _data;
};

/// "{0}%" with {0} the whole part (toward zero) of 100 × `fraction`.
std::u16string PercentageText(float fraction);

}  // namespace tarvel::UI::UIResultPopup
