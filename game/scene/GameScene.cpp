#include "game/scene/GameScene.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controllers/TurnController.h"
#include "game/managers/Bootstrapper.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UIGameoverLabel/UIGameoverLabel.h"
#include "game/ui/UIHeartsPanel.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UIMenu/UIMenu.h"
#include "game/ui/UISpeechBubble.h"
#include "game/ui/UITurnLabel/UITurnLabel.h"
#include "game/ui/UIWordProgress/UIWordProgress.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using engine::ui::Color;
using engine::ui::RectTransform;
using glm::vec2;

constexpr int HEARTS_PER_SIDE = 7;
constexpr const char* ANIMATIONS[] = {"Screens",     "CameraRig", "Hint",         "Cell",
                                      "HeartsPanel", "Banner",    "GameoverLabel"};
constexpr const char* COLOR_LISTS[] = {"Key", "TurnLabel", "GameoverLabel"};

const Color INK{0.12f, 0.12f, 0.16f, 1.0f};
const Color PANEL{0.95f, 0.93f, 0.88f, 1.0f};
const Color ACCENT{0.98f, 0.72f, 0.25f, 1.0f};
const Color HEART{0.9f, 0.2f, 0.3f, 1.0f};
const Color HEART_EMPTY{0.4f, 0.4f, 0.45f, 1.0f};
const Color OVERLAY{0.0f, 0.0f, 0.0f, 0.25f};

/// A UI object placed by its anchor: `anchor` is a fraction of the parent, `position` pixels from it.
Object& Panel(engine::Scene& scene, Object* parent, const std::string& name, vec2 anchor, vec2 size,
              vec2 position = {0, 0}) {
    Object& object = scene.CreateObject(name, parent);
    object.AddComponent<RectTransform>().Place(anchor, size, position);
    return object;
}

Object& Filled(engine::Scene& scene, Object* parent, const std::string& name, float inset = 0) {
    Object& object = scene.CreateObject(name, parent);
    object.AddComponent<RectTransform>().Stretch(inset);
    return object;
}

engine::ui::Image& AddImage(Object& object, const Color& color, bool catchesTouches) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(catchesTouches);
    return image;
}

engine::ui::Text& AddText(Object& object, const std::u16string& text, float size, const Color& color = INK) {
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    return label;
}

UI::UIutils::UITextPanel& AddTextPanel(Object& object, const std::u16string& text, float size) {
    auto& panel = object.AddComponent<UI::UIutils::UITextPanel>();
    panel._text = AddText(object, text, size);
    return panel;
}

engine::ui::Button& AddButton(engine::Scene& scene, Object& object, const std::u16string& label) {
    AddImage(object, ACCENT, true);
    auto& button = object.AddComponent<engine::ui::Button>();
    AddText(Filled(scene, &object, "Label"), label, 56);
    return button;
}

engine::Animator& AddAnimator(Object& object, std::shared_ptr<const engine::AnimatorController> controller) {
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(std::move(controller));
    return animator;
}

engine::Animator& AddAnimator(Object& object, const SceneContent& content, const std::string& name) {
    return AddAnimator(object, content.animations.at(name));
}

engine::Template KeyTemplate(const SceneContent& content) {
    // Templates outlive the loading of the content: they keep what they need.
    return {"Key", [keyColors = content.colors.at("Key")](engine::Scene& scene) -> Object& {
                Object& key = Panel(scene, nullptr, "Key", {0.5f, 0.5f}, {92, 120});
                auto& image = AddImage(key, PANEL, true);
                key.AddComponent<engine::ui::Button>();
                auto& colors = key.AddComponent<UI::UIutils::UIImageColorKeyDep>();
                colors._colors = keyColors;
                colors._image = image;
                auto& button = key.AddComponent<UI::UIKeyboard::UIKeyButton>();
                button._charField = AddText(Filled(scene, &key, "Label"), u"", 60);
                button._imageColorKeyDep = colors;
                return key;
            }};
}

engine::Template CellTemplate(const SceneContent& content) {
    return {"Cell", [cellAnimation = content.animations.at("Cell")](engine::Scene& scene) -> Object& {
                Object& cell = Panel(scene, nullptr, "Cell", {0.5f, 0.5f}, {96, 120});
                auto& container = cell.AddComponent<UI::UIWordProgress::UIKeyContainer>();
                Object& closed = Filled(scene, &cell, "Closed");
                AddImage(closed, INK, false);
                Object& opened = Filled(scene, &cell, "Opened");
                AddImage(opened, PANEL, false);
                Object& letter = Filled(scene, &cell, "Letter");
                container._text = AddText(letter, u"", 72);
                container._closedLetter = closed;
                container._openedLetter = opened;
                container._animator = AddAnimator(cell, cellAnimation);
                return cell;
            }};
}

void BuildMenu(engine::Scene& scene, Object& canvas) {
    Object& menu = Filled(scene, &canvas, "MenuScreen");
    menu.AddComponent<UI::UIMenu::UIMenu>();
    AddText(Panel(scene, &menu, "Title", {0.5f, 0.25f}, {900, 200}), u"Word Duel", 120);
    Object& play = Panel(scene, &menu, "PlayButton", {0.5f, 0.6f}, {640, 180});
    Object& characters = Panel(scene, &menu, "CharactersButton", {0.5f, 0.75f}, {640, 150});
    auto& buttons = menu.AddComponent<UI::UIMenu::UIMenuButtons>();
    buttons._playButton = AddButton(scene, play, u"Play");
    buttons._charactersButton = AddButton(scene, characters, u"Characters");
}

void BuildHearts(engine::Scene& scene, Object& battle, const SceneContent& content) {
    Object& panel = Panel(scene, &battle, "HeartsPanel", {0.5f, 0.2f}, {1040, 80});
    auto& hearts = panel.AddComponent<UI::UIHeartsPanel>();
    hearts.contentAnimator = AddAnimator(panel, content, "HeartsPanel");
    const auto side = [&](const std::string& name, float anchorX) -> UI::UIutils::UIChildList& {
        Object& row = Panel(scene, &panel, name, {anchorX, 0.5f}, {480, 80});
        auto& list = row.AddComponent<UI::UIutils::UIChildList>();
        for (int i = 0; i < HEARTS_PER_SIDE; ++i) {
            Object& heartObject = Panel(scene, &row, "Heart", {0.0f, 0.5f}, {60, 60}, {i * 68.0f, 0});
            auto& heart = heartObject.AddComponent<UI::UIHeart>();
            Object& full = Filled(scene, &heartObject, "Full");
            AddImage(full, HEART, false);
            Object& empty = Filled(scene, &heartObject, "Empty");
            AddImage(empty, HEART_EMPTY, false);
            empty.SetActive(false);
            heart._full = full;
            heart._empty = empty;
            list._objects.emplace_back(heartObject);
        }
        return list;
    };
    hearts.playerContent = side("PlayerHearts", 0.0f);
    hearts.enemyContent = side("EnemyHearts", 1.0f);
}

void BuildFeedback(engine::Scene& scene, Object& battle, const SceneContent& content) {
    Object& turnLabel = Panel(scene, &battle, "TurnLabel", {0.5f, 0.1f}, {800, 90});
    auto& label = turnLabel.AddComponent<UI::UITurnLabel::UITurnLabel>();
    label._turnText = AddTextPanel(turnLabel, u"", 64);
    auto& labelColors = turnLabel.AddComponent<UI::UIutils::UITextColorKeyDep>();
    labelColors._colors = content.colors.at("TurnLabel");
    labelColors._text = label._turnText->_text;
    label._colorKeyDep = labelColors;

    Object& bubble = Panel(scene, &battle, "SpeechBubble", {0.5f, 0.3f}, {260, 160});
    auto& speech = bubble.AddComponent<UI::UISpeechBubble>();
    Object& bubbleContent = Filled(scene, &bubble, "Content");
    speech._bg = AddImage(bubbleContent, PANEL, false);
    speech._uiTextPanel = AddTextPanel(Filled(scene, &bubbleContent, "Text"), u"...", 80);
    speech._content = bubbleContent;
    bubbleContent.SetActive(false);

    Object& gameover = Panel(scene, &battle, "GameoverLabel", {0.5f, 0.4f}, {900, 140});
    auto& winner = gameover.AddComponent<UI::UIGameoverLabel::UIGameoverLabel>();
    winner._WinnerText = AddTextPanel(gameover, u"", 110);
    winner._animator = AddAnimator(gameover, content, "GameoverLabel");
    auto& winnerColors = gameover.AddComponent<UI::UIutils::UITextColorKeyDep>();
    winnerColors._colors = content.colors.at("GameoverLabel");
    winnerColors._text = winner._WinnerText->_text;
    winner._imageColorKeyDep = winnerColors;

    Object& banner = Panel(scene, &battle, "TurnResult", {0.5f, 0.48f}, {520, 110});
    auto& result = banner.AddComponent<UI::UITurnResult>();
    result._animator = AddAnimator(banner, content, "Banner");
    Object& background = Filled(scene, &banner, "Background");
    result._bg = AddImage(background, ACCENT, false);
    Object& resultText = Filled(scene, &banner, "ResultText");
    result._resultText = AddTextPanel(resultText, u"", 72);
    background.SetActive(false);
    resultText.SetActive(false);
}

void BuildBoard(engine::Scene& scene, Object& battle, const SceneContent& content) {
    Object& hint = Panel(scene, &battle, "Hint", {0.5f, 0.54f}, {1000, 90});
    Object& word = Panel(scene, &battle, "WordProgress", {0.5f, 0.62f}, {1040, 140});
    auto& progress = word.AddComponent<UI::UIWordProgress::UIWordProgress>();
    progress._hint = AddTextPanel(hint, u"", 52);
    progress._hintAnimator = AddAnimator(hint, content, "Hint");
    Object& cells = Filled(scene, &word, "Cells");
    auto& cellGrid = cells.AddComponent<engine::ui::GridLayout>();
    cellGrid.cellSize = {96, 120};
    cellGrid.spacing = {12, 12};
    cellGrid.columns = 10;
    progress._content = cells;
    progress._keyContainerPrefab = CellTemplate(content);

    Object& keyboardObject = Panel(scene, &battle, "Keyboard", {0.5f, 0.97f}, {1060, 500});
    auto& keyboard = keyboardObject.AddComponent<UI::UIKeyboard::UIKeyboard>();
    Object& keys = Filled(scene, &keyboardObject, "Keys");
    auto& keyGrid = keys.AddComponent<engine::ui::GridLayout>();
    keyGrid.cellSize = {92, 120};
    keyGrid.spacing = {8, 12};
    keyGrid.columns = 11;
    Object& blocker = Filled(scene, &keyboardObject, "KeyboardBlocker");
    AddImage(blocker, OVERLAY, true);
    keyboard._content = keys;
    keyboard._blocker = blocker;
    keyboard._keysPrefab = KeyTemplate(content);

    Object& back = Panel(scene, &battle, "BackToMenuButton", {0.0f, 0.0f}, {220, 100}, {20, 20});
    back.GetComponent<RectTransform>()->SetPivot({0, 0});
    back.AddComponent<UI::UIMenuButton>()._backToMenuButton = AddButton(scene, back, u"Menu");
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw Scriptable::ContentError(path + ": file: cannot be opened");
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded())
        throw Scriptable::ContentError(path + ": file: is not valid JSON");
    return json;
}

}  // namespace

std::string ContentRoot() {
    if (const char* env = std::getenv("WORD_DUEL_CONTENT"); env && *env)
        return env;
    return WORD_DUEL_CONTENT_DIR;
}

SceneContent LoadSceneContent(const SceneOptions& options) {
    SceneContent content;
    const std::string& root = options.contentRoot;
    const std::string packPath = !options.packFile.empty()  ? options.packFile
                                 : options.language == "ru" ? root + "/LanguagePacks/Russian.json"
                                                            : root + "/LanguagePacks/English.json";
    content.words = std::make_shared<Scriptable::LanguagePack>(Scriptable::LoadLanguagePack(packPath));
    content.enemyNames = std::make_shared<Scriptable::LanguagePack>(
        Scriptable::LoadLanguagePack(root + "/LanguagePacks/EnemyNames.json", Scriptable::PackRules::Names));
    for (const char* list : COLOR_LISTS)
        content.colors[list] = std::make_shared<const std::vector<Scriptable::CustomColor>>(
            Scriptable::LoadColorList(root + "/Colors/" + list + ".json"));
    for (const char* name : ANIMATIONS) {
        const std::string path = root + "/Animations/" + name + ".json";
        try {
            auto controller = engine::AnimatorController::FromJson(ReadJson(path), path);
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
    return content;
}

void BuildGameScene(engine::Scene& scene, const SceneContent& content) {
    scene.MakeActive();
    scene.Build([&] {
        Object& controllerObject = scene.CreateObject("TurnController");
        auto& controller = controllerObject.AddComponent<Controllers::TurnController>();
        controller.LanguagePack = content.words;
        scene.CreateObject("Bootstrapper").AddComponent<Managers::Bootstrapper>();

        Object& rig = scene.CreateObject("CameraRig");
        controller._cameraAnimator = AddAnimator(rig, content, "CameraRig");

        Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas.AddComponent<RectTransform>();
        auto& handler = canvas.AddComponent<UI::CanvasHandler>();
        BuildMenu(scene, canvas);
        Object& battle = Filled(scene, &canvas, "BattleScreen");
        BuildHearts(scene, battle, content);
        BuildFeedback(scene, battle, content);
        BuildBoard(scene, battle, content);
        Filled(scene, &canvas, "SelectorScreen");
        // Last, so that its initial state places the screens built above.
        handler._canvasMover = AddAnimator(canvas, content, "Screens");
    });
}

}  // namespace tarvel::SceneSetup
