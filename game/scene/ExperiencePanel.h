#pragma once
/// The experience and names panel, over the screens. On the menu a card beside the player's
/// character holds the player's side: the name field with its edit button, the level and the bar
/// toward the next level. At every new battle word the panel's animator ("start") carries the
/// player's name over the player's hearts and brings the opponent's name over the opponent's; "end"
/// takes them back. The canvas moves the panel with the menu, so the card comes and goes with it.
/// Its numbers are content (Screens/Panel.json), its moves Animations/ExperiencePanel.json.

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;

struct PanelLayout {
    Placement playerCard;
    Placement playerSide;  ///< placed by the panel's animator
    Placement enemySide;   ///< placed by the panel's animator
    TextPlacement levelNumber;
    TextPlacement nameField;
    Placement nameButtons;
    Placement searchIcon;
    TextPlacement searchDots;
    TextPlacement playerLevel;
    Placement levelProgress;
    TextPlacement levelProgressNext;
};

/// Reads and checks Screens/Panel.json. Throws Scriptable::ContentError.
PanelLayout LoadPanelLayout(const std::string& path, const TypeScale& types);

/// Builds the panel under the canvas, over whatever is built before it.
void BuildExperiencePanel(engine::Scene& scene, engine::Object& canvas, const SceneContent& content);

}  // namespace tarvel::SceneSetup
