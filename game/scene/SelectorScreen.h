#pragma once
/// The character selector's screen: its title, the way back, a sheet with the grid of character
/// tiles (each tile built from a template when the selector shows) and the Apply button. The upper
/// part stays clear, so that the character chosen can be seen in the arena behind. Its numbers are
/// content (Screens/Selector.json).

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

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
    Placement selectedCheck;  ///< the check in the selected tile's corner
    TextPlacement applyButton;
};

/// Reads and checks Screens/Selector.json. Throws Scriptable::ContentError.
SelectorLayout LoadSelectorLayout(const std::string& path, const TypeScale& types);

/// Builds the selector screen under the canvas; records its root and its Close button in `built`.
void BuildSelectorScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                         SceneObjects& built);

}  // namespace tarvel::SceneSetup
