#include "game/scene/SelectorScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/scene/PaletteColors.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using namespace UI::UICharacterSelector;

/// An image stretched between two anchors of its parent: a part of a drawn shape.
void Part(engine::Scene& scene, Object& parent, const std::string& name, glm::vec2 from, glm::vec2 to,
          const engine::ui::Color& color) {
    Object& part = scene.CreateObject(name, &parent);
    part.AddComponent<engine::ui::RectTransform>().Span(from, to);
    AddImage(part, color, false);
}

/// A padlock drawn from rectangles: a shackle over a body, filling the object.
void AddPadlock(engine::Scene& scene, Object& lock, const engine::ui::Color& color) {
    Part(scene, lock, "ShackleLeft", {0.2f, 0.0f}, {0.34f, 0.5f}, color);
    Part(scene, lock, "ShackleRight", {0.66f, 0.0f}, {0.8f, 0.5f}, color);
    Part(scene, lock, "ShackleTop", {0.2f, 0.0f}, {0.8f, 0.12f}, color);
    Part(scene, lock, "Body", {0.0f, 0.42f}, {1.0f, 1.0f}, color);
}

engine::Template TileTemplate(const SceneContent& content) {
    // Templates outlive the loading of the content: they keep what they need.
    return {"Tile", [layout = content.selector, palette = content.palette](engine::Scene& scene) -> Object& {
                const SelectorColors& colors = layout.colors;
                Object& tile = Panel(scene, nullptr, "Tile", layout.tile);
                AddImage(tile, colors.tile, true);
                auto& element = tile.AddComponent<UICharacterSelectorElement>();
                element.button = tile.AddComponent<engine::ui::Button>();

                Object& icon = Panel(scene, &tile, "Icon", layout.icon);
                element.bg = AddImage(icon, colors.icon, false);

                // The marks are children of the state's background: hiding it hides them all.
                Object& state = Filled(scene, &tile, "State");
                auto& stateIcon = state.AddComponent<UICharacterSelectorStateIcon>();
                stateIcon.bg = AddImage(state, colors.tileLocked, false);
                stateIcon.lockedIconColor = colors.tileLocked;
                stateIcon.unlockedIconColor = colors.tileSelected;
                Object& locked = Filled(scene, &state, "LockedMark");
                AddPadlock(scene, Panel(scene, &locked, "Lock", layout.lock), colors.mark);
                Object& level = Panel(scene, &locked, "Level", layout.lockLevel.place);
                element.levelText = AddTextPanel(level, u"", layout.lockLevel.fontSize, palette);
                element.levelText->SetColor(colors.mark);
                Object& selected = Panel(scene, &state, "SelectedMark", layout.selectedMark.place);
                AddImage(selected, palette.accent, false);
                AddText(Filled(scene, &selected, "Check"), u"\u2714", layout.selectedMark.fontSize,
                        palette.ink);
                stateIcon.lockedMark = locked;
                stateIcon.selectedMark = selected;
                element.stateIcon = stateIcon;

                // Over the state's background, so that the name reads the same in every state.
                Object& name = Panel(scene, &tile, "Name", layout.name.place);
                AddImage(name, palette.panel, false);
                element.nameText = AddTextPanel(name, u"", layout.name.fontSize, palette);
                return tile;
            }};
}

}  // namespace

SelectorLayout LoadSelectorLayout(const std::string& path, const std::string& palettePath) {
    LayoutFile file(path);
    SelectorLayout layout;
    layout.title = file.PlaceText("Title");
    layout.closeButton = file.PlaceText("CloseSelectorButton");
    layout.sheet = file.Place("Sheet");
    layout.grid = file.Place("Grid");
    layout.tiles = file.Grid("Tiles");
    layout.tile = file.Place("Tile");
    layout.icon = file.Place("TileIcon");
    layout.name = file.PlaceText("TileName");
    layout.lock = file.Place("Lock");
    layout.lockLevel = file.PlaceText("LockLevel");
    layout.selectedMark = file.PlaceText("SelectedMark");
    layout.applyButton = file.PlaceText("ApplyButton");
    file.CheckAllRead();

    const PaletteColors palette(palettePath);
    layout.colors = {palette.Tagged("sheet"),      palette.Tagged("tile"),         palette.Tagged("icon"),
                     palette.Tagged("tileLocked"), palette.Tagged("tileSelected"), palette.Tagged("mark"),
                     palette.Tagged("disabled")};
    return layout;
}

void BuildSelectorScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                         SceneObjects& built) {
    const SelectorLayout& layout = content.selector;
    const Palette& palette = content.palette;
    Object& screen = Filled(scene, &canvas, "SelectorScreen");
    auto& view = screen.AddComponent<UICharacterSelectorView>();

    Object& title = Panel(scene, &screen, "Title", layout.title.place);
    view.title = AddText(title, u"Characters", layout.title.fontSize, palette.ink);
    Object& close = Panel(scene, &screen, "CloseSelectorButton", layout.closeButton.place);
    view.closeCharacterSelectorButton =
        AddButton(scene, close, u"Back", layout.closeButton.fontSize, palette);

    Object& sheet = Panel(scene, &screen, "Sheet", layout.sheet);
    AddImage(sheet, layout.colors.sheet, false);
    Object& grid = Panel(scene, &screen, "Grid", layout.grid);
    auto& cells = grid.AddComponent<engine::ui::GridLayout>();
    cells.cellSize = layout.tiles.cellSize;
    cells.spacing = layout.tiles.spacing;
    cells.columns = layout.tiles.columns;
    view.grid = cells;
    view.element = TileTemplate(content);

    Object& apply = Panel(scene, &screen, "ApplyButton", layout.applyButton.place);
    auto& applyButton = apply.AddComponent<UICharacterSelectorApplyButton>();
    applyButton.button = AddButton(scene, apply, u"Select", layout.applyButton.fontSize, palette);
    applyButton.bg = apply.GetComponent<engine::ui::Image>();
    applyButton.buttonText = apply.FindChild("Label")->GetComponent<engine::ui::Text>();
    applyButton.selectedColor = palette.accent;
    applyButton.insufficientLevelColor = layout.colors.disabled;
    view.applyButton = applyButton;

    built.selectorScreen = screen;
    built.closeSelectorButton = close;
}

}  // namespace tarvel::SceneSetup
