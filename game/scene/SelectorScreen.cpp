/*
 * Builds the character selector from the numbers of its layout. The loader fills a SelectorLayout,
 * which the builder finds again in the scene's content and turns into a title, a back button, a
 * sheet, a grid and an Apply button. The grid starts without tiles: the view on the screen's root
 * gets the grid together with a template that makes one tile per call. The components are handed
 * references to the objects they work with, so an object must exist before the line that wires it
 * up.
 */
#include "game/scene/SelectorScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using namespace UI::UICharacterSelector;

/// The state's background in the Selected state: the selected mark's ring tints the tile instead.
constexpr engine::ui::Color CLEAR{0.0f, 0.0f, 0.0f, 0.0f};

// Wraps the building of one tile in a function that the view can run later, once for each tile it
// needs. A run returns the new tile's root, whose element component holds the parts that differ
// between characters: picture, name, level and state. Both texts start empty.
engine::Template TileTemplate(const SceneContent& content) {
    // Templates outlive the loading of the content: they keep what they need.
    return {"Tile", [layout = content.selector, style = content.style](engine::Scene& scene) -> Object& {
                const Palette& palette = style.palette;
                const float radius = style.theme.radius.tile;
                // Made without a parent, so a new tile stands in no grid yet.
                Object& tile = Panel(scene, nullptr, "Tile", layout.tile);
                AddShape(tile, palette.sunken, radius, style.Low(), true);
                auto& element = tile.AddComponent<UICharacterSelectorElement>();
                element.button = tile.AddComponent<engine::ui::Button>();

                // Picture, state and name are siblings, and later ones draw over earlier ones: the
                // state's background covers the picture, and the name stays above both. Keep this
                // order.
                Object& icon = Panel(scene, &tile, "Icon", layout.icon);
                element.bg = AddCharacterPicture(icon);

                // The marks are children of the state's background: hiding it hides them all.
                Object& state = Filled(scene, &tile, "State");
                auto& stateIcon = state.AddComponent<UICharacterSelectorStateIcon>();
                // The background starts in the locked colour. It is a shape of its own, so
                // recolouring it leaves the picture and the marks as they are.
                stateIcon.bg = AddShape(state, palette.locked, radius);
                stateIcon.lockedIconColor = palette.locked;
                stateIcon.unlockedIconColor = CLEAR;
                Object& locked = Filled(scene, &state, "LockedMark");
                AddIcon(scene, locked, "Lock", layout.lock, style.theme.icons.lock, palette.inverse);
                // A child of the locked mark, so the level needed shows and hides together with
                // the lock.
                Object& level = Panel(scene, &locked, "Level", layout.lockLevel.place);
                element.levelText = AddTextPanel(level, u"", layout.lockLevel.fontSize, style);
                element.levelText->SetColor(palette.inverse);
                Object& selected = Filled(scene, &state, "SelectedMark");
                AddShape(selected, palette.selectedTint, radius)
                    .SetOutline({style.theme.selectedOutline, palette.accentDeep});
                Object& check = Panel(scene, &selected, "Check", layout.selectedCheck);
                AddShape(check, palette.accent, layout.selectedCheck.size.x, style.Low());
                // The last argument follows the check's width: 8 for a check 40 wide.
                AddFilledIcon(scene, check, "Mark", style.theme.icons.check, palette.ink,
                              layout.selectedCheck.size.x * 0.2f);
                stateIcon.lockedMark = locked;
                stateIcon.selectedMark = selected;
                element.stateIcon = stateIcon;

                // Over the state's background, so that the name reads the same in every state.
                Object& name = Panel(scene, &tile, "Name", layout.name.place);
                AddChip(name, palette.surface, style);
                element.nameText = AddTextPanel(name, u"", layout.name.fontSize, style);
                // A long name stays on one line and shrinks instead, down to 70% of its size: from
                // 20 to 14.
                element.nameText->_text->SetSingleLine(true);
                element.nameText->_text->SetBestFitMinSize(layout.name.fontSize * 0.7f);
                return tile;
            }};
}

}  // namespace

// The names in the file differ from the fields in places: "TileIcon" fills `icon`, "TileName"
// fills `name` and "CloseSelectorButton" fills `closeButton`. Entries with a text go through
// PlaceText, which gives a font size besides the place.
SelectorLayout LoadSelectorLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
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
    layout.selectedCheck = file.Place("SelectedCheck");
    layout.applyButton = file.PlaceText("ApplyButton");
    file.CheckAllRead();
    return layout;
}

void BuildSelectorScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                         SceneObjects& built) {
    const SelectorLayout& layout = content.selector;
    const Style& style = content.style;
    Object& screen = Filled(scene, &canvas, "SelectorScreen");
    auto& view = screen.AddComponent<UICharacterSelectorView>();

    Object& title = Panel(scene, &screen, "Title", layout.title.place);
    // The text is made empty because Localize supplies it from the key.
    view.title =
        Localize(AddText(title, u"", layout.title.fontSize, style.palette.inverse), "selector.title");
    OutlineOverArena(*view.title, style);
    Object& close = Panel(scene, &screen, "CloseSelectorButton", layout.closeButton.place);
    // The label is given here and then tied to its key below; both calls must name the same key,
    // or the text would change when it is next localized.
    view.closeCharacterSelectorButton = AddIconButton(
        scene, close, style.theme.icons.back, Tr("selector.back"), layout.closeButton.fontSize, style);
    LocalizeButton(*view.closeCharacterSelectorButton, "selector.back");

    // The sheet is a sibling of the grid, not its parent: it must be made first to lie behind the
    // tiles, and moving it in the layout doesn't move the grid.
    Object& sheet = Panel(scene, &screen, "Sheet", layout.sheet);
    AddSheet(sheet, style.palette.surface, style);
    Object& grid = Panel(scene, &screen, "Grid", layout.grid);
    auto& cells = grid.AddComponent<engine::ui::GridLayout>();
    cells.cellSize = layout.tiles.cellSize;
    cells.spacing = layout.tiles.spacing;
    cells.columns = layout.tiles.columns;
    view.grid = cells;
    view.element = TileTemplate(content);

    Object& apply = Panel(scene, &screen, "ApplyButton", layout.applyButton.place);
    auto& applyButton = apply.AddComponent<UICharacterSelectorApplyButton>();
    applyButton.button = AddPrimaryButton(scene, apply, Tr("selector.select"), layout.applyButton.fontSize,
                                          style, style.theme.icons.check);
    // The button's helper has put the image and the "Label" child on this object, so these lookups
    // must follow it. The child is used without a check: its name has to match the helper's.
    applyButton.bg = apply.GetComponent<engine::ui::Image>();
    applyButton.buttonText = apply.FindChild("Label")->GetComponent<engine::ui::Text>();
    applyButton.selectedColor = style.palette.accent;
    applyButton.insufficientLevelColor = style.palette.disabled;
    view.applyButton = applyButton;

    built.selectorScreen = screen;
    built.closeSelectorButton = close;
}

}  // namespace tarvel::SceneSetup
