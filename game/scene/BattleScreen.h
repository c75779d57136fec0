#pragma once
/// The battle screen: the board along the bottom with the hint, the word row and the keyboard; over
/// the arena both rows of hearts and the turn feedback (turn label, speech bubble, winner label,
/// result banner); the way back to the menu.
/// Its numbers are content (Screens/Battle.json).

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

struct BattleLayout {
    // Hearts
    Placement heartsPanel;
    Placement playerHearts;
    Placement enemyHearts;
    Placement heart;
    glm::vec2 heartStep{0.0f};  ///< from one heart of a row to the next
    // Turn feedback
    TextPlacement turnLabel;
    TextPlacement speechBubble;
    Placement bubbleTail;  ///< in the bubble, turned 45 degrees
    TextPlacement gameoverLabel;
    TextPlacement turnResult;
    // Board
    Placement board;
    TextPlacement hint;
    TextPlacement categoryChip;  ///< the word's category, above the hint, when it is shown
    float hintMinFontSize = 0;   ///< a long hint shrinks down to this before it may overflow its box
    Placement wordProgress;
    GridCells cells;
    TextPlacement cell;         ///< one letter cell of the word row
    float cellMinFontSize = 0;  ///< the letter shrinks with its cell down to this
    float cellLetterInset = 0;  ///< the letter's room inside its cell, from every edge
    Placement keyboard;
    GridCells keys;
    TextPlacement key;  ///< one key of the keyboard
    Placement keyMark;  ///< the hit or miss mark in a pressed key's corner
    TextPlacement backToMenuButton;
    Placement pauseButton;
};

/// Reads and checks Screens/Battle.json. Throws Scriptable::ContentError.
BattleLayout LoadBattleLayout(const std::string& path, const TypeScale& types);

/// Builds the battle screen under the canvas; records its root and its menu button in `built`.
void BuildBattleScreen(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                       SceneObjects& built);

}  // namespace tarvel::SceneSetup
