#pragma once
/// The settings screen and how to play: cards over the screens, each with the shade and the moves
/// of the popups. Their numbers are content (Screens/Settings.json, Screens/HowToPlay.json); their
/// texts come from the interface's texts.
///
/// Settings, one row each: the volumes (MasterVolumeSlider, MusicVolumeSlider, EffectsVolumeSlider),
/// MuteToggle, HapticsToggle, the word language (WordLanguageEnglish, WordLanguageRussian), the
/// interface language (InterfaceLanguageEnglish, InterfaceLanguageRussian), ReducedMotionToggle,
/// FullscreenToggle, ResultExtrasToggle, ShowCategoryToggle; then HowToPlayButton and
/// ResetProgressButton, and CloseSettingsButton at the top. How to play: three cards, with
/// HowToPlayNextButton, HowToPlaySkipButton and, on the last card, HowToPlayDoneButton.

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

inline constexpr const char* SETTINGS_SCREEN = "SettingsScreen";
inline constexpr const char* HOW_TO_PLAY = "HowToPlay";

struct SettingsLayout {
    Placement window;
    TextPlacement title;
    Placement closeButton;
    TextPlacement rows;  ///< the first row; the others follow it, `rowPitch` apart
    float rowPitch = 0;
    Placement rowLabel;
    Placement slider;
    float sliderKnob = 0;
    Placement toggle;
    float toggleKnob = 0;
    TextPlacement choice;
    float choiceGap = 0;
    TextPlacement howToPlayButton;
    TextPlacement resetButton;
};

struct HowToPlayLayout {
    Placement window;
    Placement cards;
    Placement cardIcon;
    TextPlacement cardTitle;
    TextPlacement cardBody;
    Placement dots;
    TextPlacement skipButton;
    TextPlacement nextButton;
    TextPlacement doneButton;
};

/// Read and check Screens/Settings.json and Screens/HowToPlay.json. Throw Scriptable::ContentError.
SettingsLayout LoadSettingsLayout(const std::string& path, const TypeScale& types);
HowToPlayLayout LoadHowToPlayLayout(const std::string& path, const TypeScale& types);

/// Build the settings screen and how to play under the canvas, hidden; record their roots in
/// `built`. The settings screen opens from the menu's settings button (`built.settingsButton`), how
/// to play from the menu's and the settings' HowToPlayButton: build the menu first.
void BuildSettingsScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                         SceneObjects& built);
void BuildHowToPlay(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                    SceneObjects& built);

}  // namespace tarvel::SceneSetup
