#include "game/scene/BattleScreen.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UIGameoverLabel/UIGameoverLabel.h"
#include "game/ui/UIHeartsPanel.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UISpeechBubble.h"
#include "game/ui/UITurnLabel/UITurnLabel.h"
#include "game/ui/UIWordProgress/UICategoryChip.h"
#include "game/ui/UIWordProgress/UIWordProgress.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;

constexpr int HEARTS_PER_SIDE = 7;

void Arrange(engine::ui::GridLayout& grid, const GridCells& cells) {
    grid.cellSize = cells.cellSize;
    grid.spacing = cells.spacing;
    grid.columns = cells.columns;
}

/// What a pressed key shows besides its colour, so that a hit and a miss differ by more than that: a
/// check or a cross in its corner, hidden until the key is judged; each pops in as it shows.
struct KeyMarks {
    Placement place;
    engine::ui::Color color;
    std::shared_ptr<const engine::AnimatorController> animation;

    Object& Add(engine::Scene& scene, Object& key, const std::string& name, const std::string& icon) const {
        Object& mark = Panel(scene, &key, name, place);
        auto& image = AddImage(mark, color, false);
        image.SetSprite(icon);
        image.SetPreserveAspect(true);
        AddAnimator(mark, animation);
        mark.SetActive(false);
        return mark;
    }
};

engine::Template KeyTemplate(const SceneContent& content) {
    // Templates outlive the loading of the content: they keep what they need.
    const KeyMarks marks{content.battle.keyMark, content.style.palette.ink, content.animations.at("KeyMark")};
    return {"Key",
            [keyColors = content.colors.at("Key"), key = content.battle.key, style = content.style,
             marks](engine::Scene& scene) -> Object& {
                Object& object = Panel(scene, nullptr, "Key", key.place);
                auto& image =
                    AddShape(object, style.palette.surface, style.theme.radius.key, style.Low(), true);
                object.AddComponent<engine::ui::Button>();
                auto& colors = object.AddComponent<UI::UIutils::UIImageColorKeyDep>();
                colors._colors = keyColors;
                colors._image = image;
                auto& button = object.AddComponent<UI::UIKeyboard::UIKeyButton>();
                button._charField =
                    AddText(Filled(scene, &object, "Label"), u"", key.fontSize, style.palette.ink);
                button._imageColorKeyDep = colors;
                button._hitMark = marks.Add(scene, object, "HitMark", "Icons/Check.svg");
                button._missMark = marks.Add(scene, object, "MissMark", "Icons/Cross.svg");
                return object;
            }};
}

engine::Template CellTemplate(const SceneContent& content) {
    return {"Cell",
            [cellAnimation = content.animations.at("Cell"), cell = content.battle.cell,
             minFontSize = content.battle.cellMinFontSize, inset = content.battle.cellLetterInset,
             style = content.style](engine::Scene& scene) -> Object& {
                Object& object = Panel(scene, nullptr, "Cell", cell.place);
                auto& container = object.AddComponent<UI::UIWordProgress::UIKeyContainer>();
                Object& closed = Filled(scene, &object, "Closed");
                AddShape(closed, style.palette.cellClosed, style.theme.radius.cell);
                Object& opened = Filled(scene, &object, "Opened");
                AddShape(opened, style.palette.surface, style.theme.radius.cell);
                // The game's red on a light face would not read: a letter nobody found opens dark.
                Object& revealed = Filled(scene, &opened, "Revealed");
                AddShape(revealed, style.palette.cellRevealed, style.theme.radius.cell);
                revealed.SetActive(false);
                container._revealedLetter = revealed;
                Object& letter = Filled(scene, &object, "Letter");
                letter.GetComponent<engine::ui::RectTransform>()->Stretch(inset);  // never touching the edge
                container._text = AddText(letter, u"", cell.fontSize, style.palette.ink);
                // A long word shrinks its cells to keep to one row: the letter shrinks with them.
                container._text->SetSingleLine(true);
                container._text->SetBestFitMinSize(minFontSize);
                container._closedLetter = closed;
                container._openedLetter = opened;
                container._animator = AddAnimator(object, cellAnimation);
                return object;
            }};
}

/// The copy of a heart that bursts as it empties; the heart gives it the look of its full face.
engine::Template HeartBurstTemplate(const SceneContent& content) {
    return {"HeartBurst", [animation = content.animations.at("HeartBurst")](engine::Scene& scene) -> Object& {
                Object& copy = Filled(scene, nullptr, "Burst");
                AddImage(copy, {1, 1, 1, 1}, false);
                AddAnimator(copy, animation);
                return copy;
            }};
}

void BuildHearts(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& panel = Panel(scene, &battle, "HeartsPanel", layout.heartsPanel);
    auto& hearts = panel.AddComponent<UI::UIHeartsPanel>();
    hearts.contentAnimator = AddAnimator(panel, content.animations.at("HeartsPanel"));
    const engine::Template burst = HeartBurstTemplate(content);
    const auto side = [&](const std::string& name, const Placement& place) -> UI::UIutils::UIChildList& {
        Object& row = Panel(scene, &panel, name, place);
        row.AddComponent<engine::ui::CanvasGroup>();  // its motion fades it
        AddChip(row, style.palette.board, style);
        auto& list = row.AddComponent<UI::UIutils::UIChildList>();
        for (int i = 0; i < HEARTS_PER_SIDE; ++i) {
            Placement at = layout.heart;
            at.position += static_cast<float>(i) * layout.heartStep;
            Object& heartObject = Panel(scene, &row, "Heart", at);
            auto& heart = heartObject.AddComponent<UI::UIHeart>();
            // An emptied heart differs in shape too, not only in colour.
            Object& full = Filled(scene, &heartObject, "Full");
            AddPicture(full, style.theme.icons.heart, style.palette.heart);
            Object& empty = Filled(scene, &heartObject, "Empty");
            AddPicture(empty, style.theme.icons.heartEmpty, style.palette.heartEmpty);
            empty.SetActive(false);
            heart._full = full;
            heart._empty = empty;
            heart._burstPrefab = burst;
            list._objects.emplace_back(heartObject);
        }
        return list;
    };
    hearts.playerContent = side("PlayerHearts", layout.playerHearts);
    hearts.enemyContent = side("EnemyHearts", layout.enemyHearts);
}

void BuildTurnLabel(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& turnLabel = Panel(scene, &battle, "TurnLabel", layout.turnLabel.place);
    auto& label = turnLabel.AddComponent<UI::UITurnLabel::UITurnLabel>();
    // The text on an object of its own, which the label hides once the battle is over.
    label._turnText = AddTextPanel(Filled(scene, &turnLabel, "Text"), u"", layout.turnLabel.fontSize, style);
    // Over the arena: the sides' colours are dark, so a light outline sets them off.
    label._turnText->_text->SetOutline({style.theme.textOutline, style.palette.inverse});
    auto& labelColors = turnLabel.AddComponent<UI::UIutils::UITextColorKeyDep>();
    labelColors._colors = content.colors.at("TurnLabel");
    labelColors._text = label._turnText->_text;
    label._colorKeyDep = labelColors;
}

void BuildSpeechBubble(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& bubble = Panel(scene, &battle, "SpeechBubble", layout.speechBubble.place);
    auto& speech = bubble.AddComponent<UI::UISpeechBubble>();
    Object& bubbleContent = Filled(scene, &bubble, "Content");
    // The tail first, so that the body covers its upper half: a corner pointing down at the side
    // that thinks.
    Object& tail = Panel(scene, &bubbleContent, "Tail", layout.bubbleTail);
    tail.SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    AddShape(tail, style.palette.surface, style.theme.radius.cell * 0.5f);
    Object& body = Filled(scene, &bubbleContent, "Body");
    speech._bg = AddShape(body, style.palette.surface, style.theme.radius.card, style.Low());
    speech._uiTextPanel = AddTextPanel(Filled(scene, &body, "Text"), Tr("battle.thinking"),
                                       layout.speechBubble.fontSize, style);
    speech._content = bubbleContent;
    bubbleContent.SetActive(false);
}

void BuildGameoverLabel(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& gameover = Panel(scene, &battle, "GameoverLabel", layout.gameoverLabel.place);
    gameover.AddComponent<engine::ui::CanvasGroup>();  // its motion fades it in
    auto& winner = gameover.AddComponent<UI::UIGameoverLabel::UIGameoverLabel>();
    winner._WinnerText = AddTextPanel(gameover, u"", layout.gameoverLabel.fontSize, style);
    // Over the arena: the winner's colours are light, so a dark outline sets them off.
    OutlineOverArena(*winner._WinnerText->_text, style);
    winner._animator = AddAnimator(gameover, content.animations.at("GameoverLabel"));
    auto& winnerColors = gameover.AddComponent<UI::UIutils::UITextColorKeyDep>();
    winnerColors._colors = content.colors.at("GameoverLabel");
    winnerColors._text = winner._WinnerText->_text;
    winner._imageColorKeyDep = winnerColors;
}

void BuildTurnResult(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& banner = Panel(scene, &battle, "TurnResult", layout.turnResult.place);
    banner.AddComponent<engine::ui::CanvasGroup>();  // its motion fades it in and out
    auto& result = banner.AddComponent<UI::UITurnResult>();
    result._animator = AddAnimator(banner, content.animations.at("Banner"));
    // A ribbon in the colour of the verdict, dark enough for the white text the game sets.
    Object& background = Filled(scene, &banner, "Background");
    result._bg = AddShape(background, style.palette.success, style.theme.radius.chip, style.Low());
    result._correctColor = style.palette.success;
    result._wrongColor = style.palette.danger;
    Object& resultText = Filled(scene, &banner, "ResultText");
    result._resultText = AddTextPanel(resultText, u"", layout.turnResult.fontSize, style);
    background.SetActive(false);
    resultText.SetActive(false);
}

void BuildHint(engine::Scene& scene, Object& battle, const SceneContent& content,
               UI::UIWordProgress::UIWordProgress& progress) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    // The card lies under the hint with room round it, so that the hint's own motion stays on it.
    Placement card = layout.hint.place;
    card.size += 2 * style.theme.padding;
    AddShape(Panel(scene, &battle, "HintCard", card), style.palette.surface, style.theme.radius.chip);
    Object& hint = Panel(scene, &battle, "Hint", layout.hint.place);
    progress._hint = AddTextPanel(hint, u"", layout.hint.fontSize, style);
    // A long hint wraps, then shrinks, inside its box rather than run over the word.
    progress._hint->_text->SetBestFitMinSize(layout.hintMinFontSize);
    progress._hintAnimator = AddAnimator(hint, content.animations.at("Hint"));
}

/// The category chip above the hint, hidden until it is switched on (GameSession::SetCategoryShown).
void BuildCategoryChip(engine::Scene& scene, Object& battle, const SceneContent& content,
                       SceneObjects& built) {
    const Style& style = content.style;
    Object& holder = Panel(scene, &battle, "CategoryChip", content.battle.categoryChip.place);
    auto& chip = holder.AddComponent<UI::UIWordProgress::UICategoryChip>();
    Object& face = Filled(scene, &holder, "CategoryChipFace");
    AddShape(face, style.palette.accent, style.theme.radius.chip, style.Low());
    chip._label =
        AddTextPanel(Filled(scene, &face, "CategoryLabel"), u"", content.battle.categoryChip.fontSize, style);
    chip._chip = face;
    face.SetActive(false);
    built.categoryChip = holder;
}

void BuildKeyboard(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& keyboardObject = Panel(scene, &battle, "Keyboard", layout.keyboard);
    auto& keyboard = keyboardObject.AddComponent<UI::UIKeyboard::UIKeyboard>();
    Object& keys = Filled(scene, &keyboardObject, "Keys");
    Arrange(keys.AddComponent<engine::ui::GridLayout>(), layout.keys);
    Object& blocker = Filled(scene, &keyboardObject, "KeyboardBlocker");
    AddImage(blocker, style.palette.overlay, true);
    keyboard._content = keys;
    keyboard._blocker = blocker;
    keyboard._keysPrefab = KeyTemplate(content);
}

/// The sheet the word and the keyboard lie on, along the bottom under the arena; first, so that
/// everything else lies over it.
void BuildBoardSheet(engine::Scene& scene, Object& battle, const SceneContent& content) {
    const Style& style = content.style;
    AddSheet(Panel(scene, &battle, "Board", content.battle.board), style.palette.board, style);
}

void BuildBoard(engine::Scene& scene, Object& battle, const SceneContent& content, SceneObjects& built) {
    const BattleLayout& layout = content.battle;
    const Style& style = content.style;
    Object& word = Panel(scene, &battle, "WordProgress", layout.wordProgress);
    auto& progress = word.AddComponent<UI::UIWordProgress::UIWordProgress>();
    BuildHint(scene, battle, content, progress);
    BuildCategoryChip(scene, battle, content, built);
    Object& cells = Filled(scene, &word, "Cells");
    Arrange(cells.AddComponent<engine::ui::GridLayout>(), layout.cells);
    progress._content = cells;
    progress._keyContainerPrefab = CellTemplate(content);
    BuildKeyboard(scene, battle, content);

    Object& back = Panel(scene, &battle, "BackToMenuButton", layout.backToMenuButton.place);
    engine::ui::Button& backButton = AddIconButton(scene, back, style.theme.icons.home, Tr("battle.menu"),
                                                   layout.backToMenuButton.fontSize, style);
    LocalizeButton(backButton, "battle.menu");
    back.AddComponent<UI::UIMenuButton>()._backToMenuButton = backButton;
    built.backToMenuButton = back;

    // The pause card's own button: the card (built over the popups) hears its clicks.
    Object& pause = Panel(scene, &battle, "PauseButton", layout.pauseButton);
    AddIconButton(scene, pause, style.theme.icons.pause, u"", 0, style);
    built.pauseButton = pause;
}

}  // namespace

BattleLayout LoadBattleLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    BattleLayout layout;
    layout.heartsPanel = file.Place("HeartsPanel");
    layout.playerHearts = file.Place("PlayerHearts");
    layout.enemyHearts = file.Place("EnemyHearts");
    layout.heart = file.Place("Heart");
    layout.heartStep = file.Pair("Heart", "step");
    layout.turnLabel = file.PlaceText("TurnLabel");
    layout.speechBubble = file.PlaceText("SpeechBubble");
    layout.bubbleTail = file.Place("BubbleTail");
    layout.gameoverLabel = file.PlaceText("GameoverLabel");
    layout.turnResult = file.PlaceText("TurnResult");
    layout.board = file.Place("Board");
    layout.hint = file.PlaceText("Hint");
    layout.hintMinFontSize = file.Positive("Hint", "minFontSize");
    layout.categoryChip = file.PlaceText("CategoryChip");
    layout.wordProgress = file.Place("WordProgress");
    layout.cells = file.Grid("Cells");
    layout.cell = file.PlaceText("Cell");
    layout.cellMinFontSize = file.Positive("Cell", "minFontSize");
    layout.cellLetterInset = file.Positive("Cell", "inset");
    layout.keyboard = file.Place("Keyboard");
    layout.keys = file.Grid("Keys");
    layout.key = file.PlaceText("Key");
    layout.keyMark = file.Place("KeyMark");
    layout.backToMenuButton = file.PlaceText("BackToMenuButton");
    layout.pauseButton = file.Place("PauseButton");
    file.CheckAllRead();
    return layout;
}

void BuildBattleScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                       SceneObjects& built) {
    Object& battle = Filled(scene, &canvas, "BattleScreen");
    BuildBoardSheet(scene, battle, content);
    // In this order: the widgets subscribe to the battle's events as they are made.
    BuildHearts(scene, battle, content);
    BuildTurnLabel(scene, battle, content);
    BuildSpeechBubble(scene, battle, content);
    BuildGameoverLabel(scene, battle, content);
    BuildTurnResult(scene, battle, content);
    BuildBoard(scene, battle, content, built);
    built.battleScreen = battle;
}

}  // namespace tarvel::SceneSetup
