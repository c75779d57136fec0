#include "game/scene/MenuScreen.h"

#include "engine/ui/Button.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/UIMenu/UIMenu.h"

namespace tarvel::SceneSetup {

MenuLayout LoadMenuLayout(const std::string& path) {
    LayoutFile file(path);
    MenuLayout layout{file.PlaceText("Title"), file.PlaceText("PlayButton"),
                      file.PlaceText("CharactersButton")};
    file.CheckAllRead();
    return layout;
}

void BuildMenuScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                     SceneObjects& built) {
    const MenuLayout& layout = content.menu;
    const Palette& palette = content.palette;
    engine::Object& menu = Filled(scene, &canvas, "MenuScreen");
    menu.AddComponent<UI::UIMenu::UIMenu>();
    AddText(Panel(scene, &menu, "Title", layout.title.place), u"Word Duel", layout.title.fontSize,
            palette.ink);
    engine::Object& play = Panel(scene, &menu, "PlayButton", layout.playButton.place);
    engine::Object& characters = Panel(scene, &menu, "CharactersButton", layout.charactersButton.place);
    auto& buttons = menu.AddComponent<UI::UIMenu::UIMenuButtons>();
    buttons._playButton = AddButton(scene, play, u"Play", layout.playButton.fontSize, palette);
    buttons._charactersButton =
        AddButton(scene, characters, u"Characters", layout.charactersButton.fontSize, palette);
    built.menuScreen = menu;
    built.playButton = play;
}

}  // namespace tarvel::SceneSetup
