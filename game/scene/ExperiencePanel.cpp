#include "game/scene/ExperiencePanel.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/scene/PaletteColors.h"
#include "game/scriptable/ContentFile.h"
#include "game/ui/UIExperienceProgress/UIEnemySearch.h"
#include "game/ui/UIExperienceProgress/UIExperienceProgress.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using UI::UIExperienceProgress::PlayerName;

/// A round of colour with a number on it.
UI::UIutils::UITextPanel& Badge(engine::Scene& scene, Object& parent, const std::string& name,
                                const TextPlacement& place, const engine::ui::Color& color,
                                const Palette& palette) {
    Object& badge = Panel(scene, &parent, name, place.place);
    AddImage(badge, color, false);
    return AddTextPanel(badge, u"", place.fontSize, palette);
}

/// One side: the level number, the name field and the search indicator over the number.
PlayerName& BuildSide(engine::Scene& scene, Object& panel, const std::string& side, const Placement& place,
                      const SceneContent& content) {
    const PanelLayout& layout = content.panel;
    const Palette& palette = content.palette;
    Object& root = Panel(scene, &panel, side + "Side", place);
    auto& name = root.AddComponent<PlayerName>();
    name._layerLevelNumber =
        Badge(scene, root, side + "LevelNumber", layout.levelNumber, layout.colors.badge, palette);

    Object& fieldObject = Panel(scene, &root, side + "NameField", layout.nameField.place);
    AddImage(fieldObject, layout.colors.field, true);
    auto& field = fieldObject.AddComponent<engine::ui::InputField>();
    field.SetCharacterLimit(static_cast<std::size_t>(layout.nameCharacterLimit));
    field.SetTextComponent(
        AddText(Filled(scene, &fieldObject, "Text"), u"", layout.nameField.fontSize, palette.ink));
    name._playerNameInput = field;

    Object& search = Panel(scene, &root, side + "SearchIcon", layout.searchIcon.place);
    AddImage(search, layout.colors.badge, false);
    AddText(Filled(scene, &search, "Mark"), u"?", layout.searchIcon.fontSize, palette.ink);
    search.SetActive(false);
    name._searchIcon = search;
    return name;
}

}  // namespace

PanelLayout LoadPanelLayout(const std::string& path, const std::string& palettePath) {
    LayoutFile file(path);
    PanelLayout layout;
    layout.playerCard = file.Place("PlayerCard");
    layout.playerSide = file.Place("PlayerSide");
    layout.enemySide = file.Place("EnemySide");
    layout.levelNumber = file.PlaceText("LevelNumber");
    layout.nameField = file.PlaceText("NameField");
    const float limit = file.Positive("NameField", "characterLimit");
    if (limit != std::floor(limit))
        throw Scriptable::ContentError(path + ": NameField: 'characterLimit' must be a whole number");
    layout.nameCharacterLimit = static_cast<int>(limit);
    layout.nameButtons = file.PlaceText("NameButtons");
    layout.searchIcon = file.PlaceText("SearchIcon");
    layout.searchDots = file.PlaceText("SearchDots");
    layout.playerLevel = file.PlaceText("PlayerLevel");
    layout.levelProgress = file.Place("LevelProgress");
    layout.levelProgressNext = file.PlaceText("LevelProgressNext");
    file.CheckAllRead();

    const PaletteColors palette(palettePath);
    layout.colors = {palette.Tagged("card"), palette.Tagged("field"), palette.Tagged("badge"),
                     palette.Tagged("track"), palette.Tagged("fill")};
    return layout;
}

void BuildExperiencePanel(engine::Scene& scene, engine::Object& canvas, const SceneContent& content) {
    const PanelLayout& layout = content.panel;
    const Palette& palette = content.palette;
    Object& panel = Filled(scene, &canvas, "ExperiencePanel");
    auto& progress = panel.AddComponent<UI::UIExperienceProgress::UIExperienceProgress>();
    progress._enemyNames = content.enemyNames;

    // The menu's card: the player's level and the bar toward the next one.
    Object& card = Panel(scene, &panel, "PlayerCard", layout.playerCard);
    AddImage(card, layout.colors.card, false);
    progress._playerLevel = AddTextPanel(Panel(scene, &card, "PlayerLevel", layout.playerLevel.place), u"",
                                         layout.playerLevel.fontSize, palette);
    Object& bar = Panel(scene, &card, "LevelProgress", layout.levelProgress);
    AddImage(bar, layout.colors.track, false);
    auto& levelBar = bar.AddComponent<UI::UIutils::UIProgressBar>();
    levelBar._image = AddImage(Filled(scene, &bar, "Fill"), layout.colors.fill, false);
    levelBar._text = Badge(scene, bar, "NextLevel", layout.levelProgressNext, layout.colors.badge, palette);
    auto& levelProgress = bar.AddComponent<UI::UIExperienceProgress::LevelProgress>();
    levelProgress._progressBar = levelBar;
    progress._levelProgress = levelProgress;

    // The player's side: its name is edited in place, with a button to start and one to finish.
    PlayerName& player = BuildSide(scene, panel, "Player", layout.playerSide, content);
    Object& playerSide = player.Owner();
    Object& buttons = Panel(scene, &playerSide, "NameButtons", layout.nameButtons.place);
    Object& change = Filled(scene, &buttons, "ChangeNameButton");
    player._changeNameButton = AddButton(scene, change, u"\u270e", layout.nameButtons.fontSize, palette);
    Object& apply = Filled(scene, &buttons, "ApplyNameButton");
    player._ApplyNameButton = AddButton(scene, apply, u"\u2714", layout.nameButtons.fontSize, palette);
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
    AddText(dots, u"\u25cf \u25cf \u25cf", layout.searchDots.fontSize, layout.colors.badge);
    panel.AddComponent<u::UIEnemySearch>()._search = dots;  // awake from the start, with the panel
    progress._enemyName = enemy;

    progress._animator = AddAnimator(panel, content.animations.at("ExperiencePanel"));
}

}  // namespace tarvel::SceneSetup
