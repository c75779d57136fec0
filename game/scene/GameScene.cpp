/*
 * Gathers the game's content from disk and builds the game scene out of it. LoadSceneContent reads
 * the packs, characters, animations, arena, style and layouts into one SceneContent without
 * touching a scene, so a content error surfaces before any object exists. BuildGameScene then
 * installs the shared sounds, texts and characters, creates the controllers and the camera rig,
 * and stacks the screens on one canvas. Order matters in both: later loads use the results of
 * earlier ones, and later canvas children lie over earlier ones.
 */
#include "game/scene/GameScene.h"
#include "game/scriptable/ContentFile.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/CharacterUtils.h"
#include "game/controllers/StatsRecorder.h"
#include "game/controllers/TurnController.h"
#include "game/managers/Bootstrapper.h"
#include "game/scene/ArenaScene.h"
#include "game/scene/LayoutFile.h"
#include "game/scriptable/SoundContent.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UISettings/UISettingsView.h"

namespace tarvel::SceneSetup {
namespace {

// Each name is both a file, Animations/<name>.json, and the key of its controller in
// `content.animations`. The builders look controllers up with at(), which throws for a missing
// key, so a name they use has to be listed here.
constexpr const char* ANIMATIONS[] = {
    "Screens",       "CameraRig", "Hint",        "Cell",       "HeartsPanel",     "Banner",
    "GameoverLabel", "Character", RESULT_POPUP,  UNLOCK_POPUP, "ExperiencePanel", "HeartBurst",
    "KeyMark",       "PauseCard", "ConfirmCard", "StatsCard",  "LevelBadge"};
constexpr const char* COLOR_LISTS[] = {"Key", "TurnLabel", "GameoverLabel"};

/// The template names the characters' content uses: the catalogue's and the opponents'.
std::vector<std::string> TemplateNames(const Characters::CharacterContent& characters) {
    // Duplicates are kept: a template used by both the catalogue and the opponents appears twice
    // in the result.
    std::vector<std::string> names;
    for (const Characters::CharacterAsset& asset : characters.catalogue) names.push_back(asset.prefab);
    names.insert(names.end(), characters.opponents.begin(), characters.opponents.end());
    return names;
}

}  // namespace

// Languages other than Russian get the English file.
std::string EnemyNamesFile(const std::string& contentRoot, Scriptable::LanguagePack::Languages language) {
    return contentRoot + (language == Scriptable::LanguagePack::Languages::Russian
                              ? "/LanguagePacks/EnemyNamesRussian.json"
                              : "/LanguagePacks/EnemyNames.json");
}

std::string ContentRoot() {
    // A variable that is set but empty counts as unset. Callers append paths that begin with a
    // slash, so the folder is expected without one at its end.
    if (const char* env = std::getenv("WORD_DUEL_CONTENT"); env && *env)
        return env;
    return WORD_DUEL_CONTENT_DIR;
}

SceneContent LoadSceneContent(const SceneOptions& options) {
    SceneContent content;
    const std::string& root = options.contentRoot;
    // An explicit pack file wins over the language option. Without one, "ru" picks Russian and any
    // other value, an unknown code included, falls back to English.
    const std::string packPath = !options.packFile.empty()  ? options.packFile
                                 : options.language == "ru" ? root + "/LanguagePacks/Russian.json"
                                                            : root + "/LanguagePacks/English.json";
    content.words = std::make_shared<Scriptable::LanguagePack>(Scriptable::LoadLanguagePack(packPath));
    // The names follow the language declared by the loaded pack, not the option: a Russian pack
    // given as a file gets Russian opponents even when the option says "en".
    content.enemyNames = std::make_shared<Scriptable::LanguagePack>(Scriptable::LoadLanguagePack(
        EnemyNamesFile(root, content.words->Language), Scriptable::PackRules::Names));
    // Both built-in packs are loaded only when neither a pack file nor a fixed language ties the
    // game to one; otherwise the list stays empty. The order is English, then Russian, whichever
    // is current. The current language reuses the pointers loaded above, so starting in Russian
    // gives a freshly read English pair followed by the very objects in `words` and `enemyNames`.
    if (options.packFile.empty() && !options.languageFixed) {
        using Languages = Scriptable::LanguagePack::Languages;
        for (const Languages language : {Languages::English, Languages::Russian}) {
            if (language == content.words->Language) {
                content.builtInPacks.push_back({content.words, content.enemyNames});
                continue;
            }
            const std::string path = root + (language == Languages::Russian ? "/LanguagePacks/Russian.json"
                                                                            : "/LanguagePacks/English.json");
            content.builtInPacks.push_back(
                {std::make_shared<Scriptable::LanguagePack>(Scriptable::LoadLanguagePack(path)),
                 std::make_shared<Scriptable::LanguagePack>(Scriptable::LoadLanguagePack(
                     EnemyNamesFile(root, language), Scriptable::PackRules::Names))});
        }
    }
    content.characters =
        std::make_shared<const Characters::CharacterContent>(Characters::LoadCharacterContent(root));
    content.bases = LoadBaseContent(root);
    for (const char* list : COLOR_LISTS)
        content.colors[list] = std::make_shared<const std::vector<Scriptable::CustomColor>>(
            Scriptable::LoadColorList(root + "/Colors/" + list + ".json"));
    for (const char* name : ANIMATIONS) {
        const std::string path = root + "/Animations/" + name + ".json";
        // Failures leave this loop as ContentError. The handlers go from specific to general:
        // nlohmann's exceptions derive from std::exception, so the last handler placed first would
        // catch them too and lose the path that the middle one adds.
        try {
            auto controller = engine::AnimatorController::FromJson(Scriptable::ReadContentJson(path), path);
            controller.name = name;
            content.animations[name] =
                std::make_shared<const engine::AnimatorController>(std::move(controller));
        } catch (const Scriptable::ContentError&) {
            throw;
        } catch (const nlohmann::json::exception& error) {
            throw Scriptable::ContentError(path + ": " + error.what());  // a field of the wrong type
        } catch (const std::exception& error) {
            throw Scriptable::ContentError(error.what());
        }
    }
    // Needs both the characters, for the template names, and the animations, for the state
    // machines, so it comes after the two are filled.
    content.characterTemplates = std::make_shared<const CharacterTemplates>(
        CharacterTemplates::Load(root, TemplateNames(*content.characters), content.animations));
    // A model error is rethrown as ContentError, so callers meet the same type as for the other
    // content files.
    try {
        content.arena = engine::render::ModelTemplate::Load(root + "/Arena/Arena.glb");
    } catch (const engine::assets::ModelError& error) {
        throw Scriptable::ContentError(error.what());
    }
    content.texts = std::make_shared<const Scriptable::TextBook>(Scriptable::TextBook::Load(root));
    content.style = LoadStyle(root);
    // A reference into `content.style`, so the style has to be loaded before the layouts and not
    // replaced while they are read.
    const TypeScale& types = content.style.theme.type;
    content.menu = LoadMenuLayout(root + "/Screens/Menu.json", types);
    content.battle = LoadBattleLayout(root + "/Screens/Battle.json", types);
    content.resultPopup = LoadResultPopupLayout(root + "/Screens/ResultPopup.json", types);
    content.unlockPopup = LoadUnlockPopupLayout(root + "/Screens/UnlockPopup.json", types);
    content.pauseCard = LoadPauseCardLayout(root + "/Screens/PauseCard.json", types);
    content.confirmCard = LoadConfirmCardLayout(root + "/Screens/ConfirmCard.json", types);
    content.statsCard = LoadStatsCardLayout(root + "/Screens/StatsCard.json", types);
    content.selector = LoadSelectorLayout(root + "/Screens/Selector.json", types);
    content.panel = LoadPanelLayout(root + "/Screens/Panel.json", types);
    content.debug = LoadDebugLayout(root + "/Screens/Debug.json", types);
    content.saveNotice = LoadSaveNoticeLayout(root + "/Screens/SaveNotice.json", types);
    content.settings = LoadSettingsLayout(root + "/Screens/Settings.json", types);
    content.howToPlay = LoadHowToPlayLayout(root + "/Screens/HowToPlay.json", types);
    content.sounds = std::make_shared<const engine::audio::SoundBank>(Scriptable::LoadSoundBank(root));
    return content;
}

SceneObjects BuildGameScene(engine::Scene& scene, const SceneContent& content) {
    // Passed by reference through the builders, which fill in their own parts. It points at
    // objects living in the scene, so it is of use only as long as they exist.
    SceneObjects built;
    // The scene's cues play from this bank; without one (content made by a test) they are traced only.
    engine::audio::Audio::SetBank(content.sounds);
    Scriptable::Texts::Use(content.texts);
    // The lambda holds its own shared pointer to the templates, so they stay alive for later
    // lookups even after `content` is gone.
    Characters::CharacterUtils::Use(content.characters->catalogue,
                                    [templates = content.characterTemplates](const std::string& name) {
                                        return templates->Resolve(name);
                                    });
    scene.MakeActive();
    scene.Build([&] {
        engine::Object& controllerObject = scene.CreateObject("TurnController");
        auto& controller = controllerObject.AddComponent<Controllers::TurnController>();
        controller.LanguagePack = content.words;
        controller.EnemyNames = content.enemyNames;
        scene.CreateObject("Bootstrapper").AddComponent<Managers::Bootstrapper>();
        scene.CreateObject("StatsRecorder").AddComponent<Controllers::StatsRecorder>();

        // Created before the arena because the turn controller takes its animator here, and
        // BuildArenaScene receives the same object at the end.
        engine::Object& rig = scene.CreateObject("CameraRig");
        controller._cameraAnimator = AddAnimator(rig, content.animations.at("CameraRig"));

        engine::Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas.AddComponent<engine::ui::RectTransform>();
        auto& handler = canvas.AddComponent<UI::CanvasHandler>();
        // The builders run from the bottom layer to the top, so moving a call changes what covers
        // what.
        BuildMenuScreen(scene, canvas, content, built);
        BuildBattleScreen(scene, canvas, content, built);
        BuildSelectorScreen(scene, canvas, content, built);
        BuildExperiencePanel(scene, canvas, content);
        BuildPopups(scene, canvas, content);            // over the screens and the panel
        BuildPauseCard(scene, canvas, content, built);  // over the popups
        BuildStatsCard(scene, canvas, content, built);
        BuildSettingsScreen(scene, canvas, content, built);  // over the popups and the pause card
        BuildHowToPlay(scene, canvas, content, built);       // over the settings, which open it too
        BuildConfirmCard(scene, canvas, content, built);     // over every card it asks over
        BuildDebugPanel(scene, canvas, content, built);      // over everything
        BuildSaveNotice(scene, canvas, content);             // beside the debug panel, over the rest
        engine::Object& ring = scene.CreateObject("FocusRing", &canvas);  // over all of it
        ring.AddComponent<engine::ui::RectTransform>();
        ring.AddComponent<engine::ui::FocusRing>().Build(content.style.palette.ink,
                                                         content.style.palette.inverse);
        built.focusRing = &ring;
        // Last, so that its initial state places the screens built above.
        handler._canvasMover = AddAnimator(canvas, content.animations.at("Screens"));
        // Reduced motion cuts the camera's swings, the screens' slides and the popups' moves.
        auto* settingsView = built.settings->GetComponent<UI::UISettings::UISettingsView>();
        // Has to follow the line that sets `_canvasMover`, or the list would take the mover before
        // it exists. The loop below adds to this list and looks objects up by name, so those names
        // must belong to objects already built.
        settingsView->_motionAnimators = {controller._cameraAnimator, handler._canvasMover};
        for (const char* popup :
             {"ExperiencePanel", RESULT_POPUP, UNLOCK_POPUP, SETTINGS_SCREEN, HOW_TO_PLAY})
            settingsView->_motionAnimators.push_back(
                scene.Find(popup, true)->GetComponent<engine::Animator>());
        // After the screens: the arena's controllers follow the keyboard's events.
        BuildArenaScene(scene, content, rig);
    });
    return built;
}

}  // namespace tarvel::SceneSetup
