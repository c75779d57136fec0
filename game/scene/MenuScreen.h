#pragma once
/// The main menu: the title over the arena, and on a sheet along the bottom Play, Characters, How
/// to play beside Settings, and Stats in its corner.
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
    TextPlacement howToPlayButton;
    TextPlacement settingsButton;
    TextPlacement statsButton;
};

/// Reads and checks Screens/Menu.json. Throws Scriptable::ContentError.
MenuLayout LoadMenuLayout(const std::string& path, const TypeScale& types);

/// Builds the menu screen under the canvas; records its root, its play button and its how-to-play
/// and settings buttons in `built`.
void BuildMenuScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                     SceneObjects& built);

}  // namespace tarvel::SceneSetup
