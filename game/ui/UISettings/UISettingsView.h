#pragma once
/// The settings screen, a card over the menu (SettingsButton opens it, CloseSettingsButton closes
/// it): the volumes and the mute, haptics, the word and interface languages, reduced motion,
/// fullscreen, the result popup's extras, the category chip, how to play and the reset of progress.
/// Every change is saved to settings.json at once (GameSettings::Change) and takes effect at once;
/// the word language from the next battle on.
///
/// The view lives for the whole scene, shown or not: when it wakes it brings the settings that the
/// screen owns into force (interface language, haptics, reduced motion).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/scriptable/LanguagePack.h"
#include "game/ui/UISettings/UIToggle.h"

namespace tarvel::UI::UISettings {

class UISettingsView : public engine::Component {
public:
    /// The built-in packs of one word language.
    struct WordPacks {
        std::shared_ptr<const Scriptable::LanguagePack> words;
        std::shared_ptr<const Scriptable::LanguagePack> enemyNames;
    };

    static engine::Weak<UISettingsView> Instance();

    // Scene references
    engine::Weak<engine::Object> _content;     ///< shown while open
    engine::Weak<engine::Animator> _animator;  ///< takes "Show" and "Hide"
    engine::Weak<engine::ui::Button> _openButton;
    engine::Weak<engine::ui::Button> _closeButton;
    engine::Weak<engine::ui::Slider> _masterVolume;
    engine::Weak<engine::ui::Slider> _musicVolume;
    engine::Weak<engine::ui::Slider> _effectsVolume;
    engine::Weak<UIToggle> _mute;
    engine::Weak<UIToggle> _haptics;
    engine::Weak<UIChoice> _wordLanguage;       ///< English, Russian
    engine::Weak<UIChoice> _interfaceLanguage;  ///< English, Russian
    engine::Weak<UIToggle> _reducedMotion;
    engine::Weak<UIToggle> _fullscreen;
    engine::Weak<UIToggle> _resultExtras;
    engine::Weak<UIToggle> _showCategory;
    engine::Weak<engine::ui::Button> _howToPlayButton;
    engine::Weak<engine::ui::Button> _resetButton;
    /// The built-in packs by LanguagePack::Languages; empty when the run fixes its word language.
    std::vector<WordPacks> _packs;
    /// The animators that reduced motion turns to cuts: the camera's, the screens', the popups'.
    std::vector<engine::Weak<engine::Animator>> _motionAnimators;

    bool IsOpen() const;
    void Open();
    void Close();

    UISettingsView() : Component(false) {}

protected:
    void Awake() override;

private:
    /// Brings the controls to the values of the settings file.
    void ShowSettings();
    void ApplyReducedMotion(bool reduced);
    void ChangeVolume(std::string_view key, float value);
    void ChangeWordLanguage(int index);
    void ChangeInterfaceLanguage(int index);
    /// ResetProgressButton asks on the confirmation card (ConfirmButton, CancelButton) first.
    void ResetPressed();
    void ResetProgress();

    bool _open = false;
};

}  // namespace tarvel::UI::UISettings
