#pragma once
/// The main menu: the title over the arena, and on a sheet along the bottom Play, Characters and
/// Stats.
/// Its numbers are content (Screens/Menu.json).

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

struct MenuLayout {
    TextPlacement title;
    Placement sheet;
    TextPlacement playButton;
    TextPlacement charactersButton;
    TextPlacement statsButton;
};

/// Reads and checks Screens/Menu.json. Throws Scriptable::ContentError.
MenuLayout LoadMenuLayout(const std::string& path, const TypeScale& types);

/// Builds the menu screen under the canvas; records its root and its play button in `built`.
void BuildMenuScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                     SceneObjects& built);

}  // namespace tarvel::SceneSetup
