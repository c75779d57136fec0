#include "game/scene/ExperiencePanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/scriptable/ContentFile.h"
#include "game/ui/UIExperienceProgress/UIEnemySearch.h"
#include "game/ui/UIExperienceProgress/UIExperienceProgress.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using UI::UIExperienceProgress::PlayerName;

/// One side: the level number, the name field and the search indicator over the number.
PlayerName& BuildSide(engine::Scene& scene, Object& panel, const std::string& side, const Placement& place,
                      const SceneContent& content) {
    const PanelLayout& layout = content.panel;
    const Style& style = content.style;
    Object& root = Panel(scene, &panel, side + "Side", place);
    auto& name = root.AddComponent<PlayerName>();
    name._layerLevelNumber = AddBadge(scene, root, side + "LevelNumber", layout.levelNumber, style);

    // The name on a chip of its own, so that it reads over the arena.
    Object& fieldObject = Panel(scene, &root, side + "NameField", layout.nameField.place);
    AddShape(fieldObject, style.palette.surface, style.theme.radius.chip, {}, true);
    auto& field = fieldObject.AddComponent<engine::ui::InputField>();
    engine::ui::Text& label =
        AddText(Filled(scene, &fieldObject, "Text"), u"", layout.nameField.fontSize, style.palette.ink);
    label.SetSingleLine(true);
    field.SetTextComponent(label);
    name._playerNameInput = field;

    Object& search = Panel(scene, &root, side + "SearchIcon", layout.searchIcon);
    AddShape(search, style.palette.accent, layout.searchIcon.size.x);
    AddFilledIcon(scene, search, "Mark", style.theme.icons.search, style.palette.ink,
                  layout.searchIcon.size.x * 0.22f);
    search.SetActive(false);
    name._searchIcon = search;
    return name;
}

}  // namespace

PanelLayout LoadPanelLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    PanelLayout layout;
    layout.playerCard = file.Place("PlayerCard");
    layout.playerSide = file.Place("PlayerSide");
    layout.enemySide = file.Place("EnemySide");
    layout.levelNumber = file.PlaceText("LevelNumber");
    layout.nameField = file.PlaceText("NameField");
    layout.nameButtons = file.Place("NameButtons");
    layout.searchIcon = file.Place("SearchIcon");
    layout.searchDots = file.PlaceText("SearchDots");
    layout.playerLevel = file.PlaceText("PlayerLevel");
    layout.levelProgress = file.Place("LevelProgress");
    layout.levelProgressNext = file.PlaceText("LevelProgressNext");
    file.CheckAllRead();
    return layout;
}

void BuildExperiencePanel(engine::Scene& scene, engine::Object& canvas, const SceneContent& content) {
    const PanelLayout& layout = content.panel;
    const Style& style = content.style;
    Object& panel = Filled(scene, &canvas, "ExperiencePanel");
    auto& progress = panel.AddComponent<UI::UIExperienceProgress::UIExperienceProgress>();

    // The menu's card: the player's level and the bar toward the next one.
    Object& card = Panel(scene, &panel, "PlayerCard", layout.playerCard);
    AddCard(card, style);
    progress._playerLevel = AddTextPanel(Panel(scene, &card, "PlayerLevel", layout.playerLevel.place), u"",
                                         layout.playerLevel.fontSize, style);
    Object& bar = Panel(scene, &card, "LevelProgress", layout.levelProgress);
    auto& levelBar = bar.AddComponent<UI::UIutils::UIProgressBar>();
    levelBar._image = AddProgressBar(scene, bar, style);
    levelBar._text = AddBadge(scene, bar, "NextLevel", layout.levelProgressNext, style);
    auto& levelProgress = bar.AddComponent<UI::UIExperienceProgress::LevelProgress>();
    levelProgress._progressBar = levelBar;
    progress._levelProgress = levelProgress;

    // The player's side: its name is edited in place, with a button to start and one to finish.
    PlayerName& player = BuildSide(scene, panel, "Player", layout.playerSide, content);
    Object& playerSide = player.Owner();
    Object& buttons = Panel(scene, &playerSide, "NameButtons", layout.nameButtons);
    Object& change = Filled(scene, &buttons, "ChangeNameButton");
    player._changeNameButton = AddIconButton(scene, change, style.theme.icons.edit, u"", 0, style);
    Object& apply = Filled(scene, &buttons, "ApplyNameButton");
    player._ApplyNameButton = AddIconButton(scene, apply, style.theme.icons.check, u"", 0, style);
    apply.SetActive(false);
    // In battle the name is not for editing: an invisible cover takes the touches.
    Object& nameLock = Filled(scene, &playerSide, "NameLock");
    AddImage(nameLock, engine::ui::Color(0.0f), true);
    nameLock.SetActive(false);
    progress._playerName = player;

    // The opponent's side: a made-up name, not for editing, with a search indicator of its own.
    PlayerName& enemy = BuildSide(scene, panel, "Enemy", layout.enemySide, content);
    enemy.botName = true;
    enemy._playerNameInput->SetInteractable(false);
    enemy._layerLevelNumber->Owner().SetActive(false);  // no opponent yet
    Object& dots = Panel(scene, &enemy.Owner(), "SearchDots", layout.searchDots.place);
    AddChip(dots, style.palette.surface, style);
    AddText(dots, u"\u25cf \u25cf \u25cf", layout.searchDots.fontSize, style.palette.ink);
    panel.AddComponent<u::UIEnemySearch>()._search = dots;  // awake from the start, with the panel
    progress._enemyName = enemy;

    progress._animator = AddAnimator(panel, content.animations.at("ExperiencePanel"));
}

}  // namespace tarvel::SceneSetup
