#pragma once
/// The game's one scene, assembled from content/: what a scene editor would hold. Content is loaded
/// and checked first, so bad content stops the start before any object exists. The scene's root
/// objects are built here; each screen is built by its own file (MenuScreen, BattleScreen,
/// SelectorScreen), and so are the panels and popups over them (ExperiencePanel, PopupScreens,
/// DebugPanel).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/render/ModelTemplate.h"
#include "game/characters/CharacterContent.h"
#include "game/scene/BaseTemplates.h"
#include "game/scene/BattleScreen.h"
#include "game/scene/CardScreens.h"
#include "game/scene/CharacterTemplates.h"
#include "game/scene/DebugPanel.h"
#include "game/scene/ExperiencePanel.h"
#include "game/scene/Layout.h"
#include "game/scene/MenuScreen.h"
#include "game/scene/PopupScreens.h"
#include "game/scene/SaveNotice.h"
#include "game/scene/SelectorScreen.h"
#include "game/scriptable/CustomColor.h"
#include "game/scriptable/LanguagePack.h"
#include "game/scriptable/Texts.h"

namespace tarvel::SceneSetup {

/// The content/ folder: the WORD_DUEL_CONTENT environment variable, else the source tree's.
std::string ContentRoot();

/// The opponent names for battles in `language`: LanguagePacks/EnemyNames.json (Latin names) for
/// English, LanguagePacks/EnemyNamesRussian.json (Cyrillic names) for Russian.
std::string EnemyNamesFile(const std::string& contentRoot, Scriptable::LanguagePack::Languages language);

struct SceneOptions {
    std::string language = "en";  ///< "en" or "ru": which built-in word pack
    std::string packFile;         ///< a word pack file of the player's own, instead of the built-in one
    std::string contentRoot = ContentRoot();
};

/// Everything the scene reads from content/, checked.
struct SceneContent {
    std::shared_ptr<const Scriptable::LanguagePack> words;
    std::shared_ptr<const Scriptable::LanguagePack> enemyNames;      ///< in the language of `words`
    std::shared_ptr<const Characters::CharacterContent> characters;  ///< Characters/: catalogue, opponents
    std::shared_ptr<const CharacterTemplates> characterTemplates;    ///< of the catalogue and the opponents
    std::shared_ptr<const engine::render::ModelTemplate> arena;      ///< Arena/Arena.glb
    BaseContent bases;  ///< Arena/PlayerBase.json, Arena/EnemyBase.json and their models
    std::map<std::string, std::shared_ptr<const std::vector<Scriptable::CustomColor>>> colors;
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> animations;
    Style style;                                             ///< Colors/Palette.json and Screens/Theme.json
    MenuLayout menu;                                         ///< Screens/Menu.json
    BattleLayout battle;                                     ///< Screens/Battle.json
    SelectorLayout selector;                                 ///< Screens/Selector.json
    PanelLayout panel;                                       ///< Screens/Panel.json
    DebugLayout debug;                                       ///< Screens/Debug.json
    SaveNoticeLayout saveNotice;                             ///< Screens/SaveNotice.json
    std::shared_ptr<const engine::audio::SoundBank> sounds;  ///< Audio/Sounds.json and its files
    std::shared_ptr<const Scriptable::TextBook> texts;       ///< Texts/English.json and Texts/Russian.json

    // The popups over the screens
    ResultPopupLayout resultPopup;  ///< Screens/ResultPopup.json
    UnlockPopupLayout unlockPopup;  ///< Screens/UnlockPopup.json
    PauseCardLayout pauseCard;      ///< Screens/PauseCard.json
    ConfirmCardLayout confirmCard;  ///< Screens/ConfirmCard.json
    StatsCardLayout statsCard;      ///< Screens/StatsCard.json
};

/// Loads and checks the content. Throws Scriptable::ContentError naming the file, entry and rule.
SceneContent LoadSceneContent(const SceneOptions& options);

/// The objects of the built scene that a game session acts on (see GameSession.h).
struct SceneObjects {
    engine::Weak<engine::Object> menuScreen;
    engine::Weak<engine::Object> battleScreen;
    engine::Weak<engine::Object> selectorScreen;
    engine::Weak<engine::Object> playButton;        ///< the menu's
    engine::Weak<engine::Object> statsButton;       ///< the menu's
    engine::Weak<engine::Object> backToMenuButton;  ///< the battle screen's
    engine::Weak<engine::Object> pauseButton;       ///< the battle screen's
    engine::Weak<engine::Object> pauseCard;
    engine::Weak<engine::Object> confirmCard;
    engine::Weak<engine::Object> statsCard;
    engine::Weak<engine::Object> closeSelectorButton;  ///< the character selector's way back
    engine::Weak<engine::Object> debugPanel;           ///< hidden unless the debug tools are asked for
    engine::Weak<engine::Object> categoryChip;         ///< above the hint; hidden unless switched on
};

/// Builds the scene into `scene` (made active), hands the character catalogue to `CharacterUtils`
/// and puts the content's texts in use (Scriptable::Texts). Its first frame has not run yet.
SceneObjects BuildGameScene(engine::Scene& scene, const SceneContent& content);

}  // namespace tarvel::SceneSetup
