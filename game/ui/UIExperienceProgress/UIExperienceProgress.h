#pragma once
/// The experience and names panel: the player's name (edited in place and saved with every change),
/// level and progress toward the next level, and the opponent's made-up name and level. Every new
/// battle word sends "start" to the panel's animator and stages a search: the opponent's field reads
/// "Searching..." and, 3 s later, a name from the opponent names pack and a level near the player's
/// appear. The end of a battle and every way back to the menu send "end" and refresh the player's
/// side.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/scriptable/LanguagePack.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UIExperienceProgress {

/// The player's level bar: filled by the points won inside the level, labelled with the next level.
class LevelProgress : public engine::Component {
public:
    LevelProgress() : Component(false) {}

    // Scene references
    engine::Weak<UIutils::UIProgressBar> _progressBar;

    /// Fill `remainder` × 0.21 (never full: 0 to 0.84), text `level` + 1.
    void UpdateContent(int remainder, int level);
};

/// One side's name field and level number. The player's field saves every change of its text; the
/// opponent's (`botName`) saves nothing.
class PlayerName : public engine::Component {
public:
    PlayerName() : Component(false) {}

    // Scene references
    engine::Weak<engine::ui::InputField> _playerNameInput;
    engine::Weak<UIutils::UITextPanel> _layerLevelNumber;
    /// Optional: the buttons that start editing and show while editing (it has no action of its
    /// own: a touch on it takes the focus from the field, which ends the editing).
    engine::Weak<engine::ui::Button> _changeNameButton;
    engine::Weak<engine::ui::Button> _ApplyNameButton;
    /// Optional: the search indicator beside the name.
    engine::Weak<engine::Object> _searchIcon;
    bool botName = false;

    /// The search indicator on; the text becomes "Searching..." as a change of the field's text (so
    /// its value-changed notification is raised).
    void SetSearch();
    /// The search indicator off, the level number shown; the text becomes `name` without any
    /// notification, the level number `level`.
    void SetContent(const std::u16string& name, const std::u16string& level);

protected:
    void Awake() override;

private:
    void SaveNewPlayerName(const std::u16string& value);
    void OnChangeNameBegin();
    void OnChangeNameComplete();
    void FocusOnInput();
};

/// A level mark that shows one of two sprites. Nothing in the game calls it.
class LevelCircle : public engine::Component {
public:
    LevelCircle() : Component(false) {}

    std::string _fullImage;
    std::string _emptyImage;
    engine::Weak<engine::ui::Image> _image;

    void SetContent(bool activated) { _image->SetSprite(activated ? _fullImage : _emptyImage); }
};

class UIExperienceProgress : public engine::Component {
public:
    /// Seconds from a new word to the made-up opponent.
    static constexpr float ENEMY_SEARCH_SECONDS = 3.0f;
    /// Progress toward the next level per point won inside the level.
    static constexpr float FILL_PER_POINT = 0.21f;

    UIExperienceProgress() : Component(false) {}

    // Scene references
    engine::Weak<LevelProgress> _levelProgress;
    engine::Weak<PlayerName> _playerName;
    engine::Weak<PlayerName> _enemyName;
    engine::Weak<UIutils::UITextPanel> _playerLevel;
    /// Its `Words` are the opponent names.
    std::shared_ptr<const Scriptable::LanguagePack> _enemyNames;
    engine::Weak<engine::Animator> _animator;

protected:
    /// Subscribes to the battle's events, then shows the player's side.
    void Start() override;

private:
    void UpdateContent();
    void UpdateContentStartGame();
    void SetNextEnemyNameDelayed();
    /// Shows a made-up opponent from `_enemyNames`, traced as {"kind":"opponent","name":...,"level":...}.
    void SetNextEnemy();
    void OnGameEnded();
};

}  // namespace tarvel::UI::UIExperienceProgress
