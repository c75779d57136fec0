/*
 * Turns the menu's JSON entries into placements and builds the menu's objects from them under a
 * canvas. Loading throws on bad content, so building works with a MenuLayout whose numbers have
 * already been checked. The title hangs from the menu's root and the five buttons from a sheet
 * inside it. Play and Characters are wired into a component on that root, and what other builders
 * need leaves through `built`.
 */
#include "game/scene/MenuScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/UIMenu/UIMenu.h"

namespace tarvel::SceneSetup {

MenuLayout LoadMenuLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    // Braces evaluate left to right, so entries are read in this order and the first broken rule
    // is the one thrown. The order must match MenuLayout's fields: the five buttons share one
    // type, so a swapped pair would still compile and trade places on screen.
    MenuLayout layout{file.PlaceText("Title"),           file.Place("Sheet"),
                      file.PlaceText("PlayButton"),      file.PlaceText("CharactersButton"),
                      file.PlaceText("HowToPlayButton"), file.PlaceText("SettingsButton"),
                      file.PlaceText("StatsButton")};
    // An entry not read by now counts as unknown and throws, so a new entry in the file needs its
    // read above.
    file.CheckAllRead();
    return layout;
}

void BuildMenuScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                     SceneObjects& built) {
    const MenuLayout& layout = content.menu;
    const Style& style = content.style;
    engine::Object& menu = Filled(scene, &canvas, "MenuScreen");
    menu.AddComponent<UI::UIMenu::UIMenu>();
    engine::ui::Text& title = Localize(AddText(Panel(scene, &menu, "Title", layout.title.place), u"",
                                               layout.title.fontSize, style.palette.inverse),
                                       "menu.title");
    OutlineOverArena(title, style);

    engine::Object& sheet = Panel(scene, &menu, "Sheet", layout.sheet);
    AddSheet(sheet, style.palette.surface, style);
    engine::Object& play = Panel(scene, &sheet, "PlayButton", layout.playButton.place);
    engine::Object& characters = Panel(scene, &sheet, "CharactersButton", layout.charactersButton.place);
    auto& buttons = menu.AddComponent<UI::UIMenu::UIMenuButtons>();
    // One key serves twice, in Tr for the label the button is built with and in LocalizeButton
    // right after; keep the two the same when changing it.
    buttons._playButton = AddPrimaryButton(scene, play, Tr("menu.play"), layout.playButton.fontSize, style,
                                           style.theme.icons.play);
    LocalizeButton(*buttons._playButton, "menu.play");
    buttons._charactersButton =
        AddSecondaryButton(scene, characters, Tr("menu.characters"), layout.charactersButton.fontSize, style,
                           style.theme.icons.characters);
    LocalizeButton(*buttons._charactersButton, "menu.characters");
    engine::Object& howToPlay = Panel(scene, &sheet, "HowToPlayButton", layout.howToPlayButton.place);
    engine::ui::Button& howToPlayButton =
        AddIconButton(scene, howToPlay, style.theme.icons.star, Tr("menu.howToPlay"),
                      layout.howToPlayButton.fontSize, style);
    LocalizeButton(howToPlayButton, "menu.howToPlay");
    engine::Object& settings = Panel(scene, &sheet, "SettingsButton", layout.settingsButton.place);
    engine::ui::Button& settingsButton =
        AddIconButton(scene, settings, style.theme.icons.settings, Tr("menu.settings"),
                      layout.settingsButton.fontSize, style);
    LocalizeButton(settingsButton, "menu.settings");
    // The stats card (built over the screens) hears this button's clicks.
    engine::Object& stats = Panel(scene, &sheet, "StatsButton", layout.statsButton.place);
    LocalizeButton(AddIconButton(scene, stats, style.theme.icons.stats, Tr("menu.stats"),
                                 layout.statsButton.fontSize, style),
                   "menu.stats");
    // Stats and Play are handed over as objects, How to play and Settings as their Button
    // components.
    built.statsButton = stats;
    built.menuScreen = menu;
    built.howToPlayButton = howToPlayButton;
    built.settingsButton = settingsButton;
    built.playButton = play;
}

}  // namespace tarvel::SceneSetup
