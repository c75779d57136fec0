#pragma once
/// The character selector's screen: its title, the way back, a sheet with the grid of character
/// tiles (each tile built from a template when the selector shows) and the Apply button. The upper
/// part stays clear, so that the character chosen can be seen in the arena behind. Its numbers are
/// content (Screens/Selector.json), its colours tags of Colors/Palette.json.

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

struct SelectorColors {
    engine::ui::Color sheet;         ///< "sheet": behind the tiles
    engine::ui::Color tile;          ///< "tile": a tile's card
    engine::ui::Color icon;          ///< "icon": the tint of a character's picture
    engine::ui::Color tileLocked;    ///< "tileLocked": over a locked tile's picture
    engine::ui::Color tileSelected;  ///< "tileSelected": over the selected tile's picture
    engine::ui::Color mark;          ///< "mark": the lock and the level on a locked tile
    engine::ui::Color disabled;      ///< "disabled": Apply while the tapped character is locked
};

struct SelectorLayout {
    TextPlacement title;
    TextPlacement closeButton;
    Placement sheet;
    Placement grid;
    GridCells tiles;
    Placement tile;  ///< the tile's size before the grid fits it
    Placement icon;
    TextPlacement name;
    Placement lock;
    TextPlacement lockLevel;
    TextPlacement selectedMark;
    TextPlacement applyButton;
    SelectorColors colors;
};

/// Reads and checks Screens/Selector.json and the selector's colour tags of the palette. Throws
/// Scriptable::ContentError.
SelectorLayout LoadSelectorLayout(const std::string& path, const std::string& palettePath);

/// Builds the selector screen under the canvas; records its root and its Close button in `built`.
void BuildSelectorScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                         SceneObjects& built);

}  // namespace tarvel::SceneSetup
