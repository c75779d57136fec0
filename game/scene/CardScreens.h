#pragma once
/// The cards over the screens: the pause card over a battle, the stats card over the menu and the
/// confirmation card over everything. Each dims what lies beneath and keeps touches off it while
/// open. Their numbers are content (Screens/PauseCard.json, Screens/StatsCard.json,
/// Screens/ConfirmCard.json), their motion too (the Animations/ files of the same names), which runs
/// on real time: the pause card and the questions asked over it move while the game's time stands
/// still.

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

struct ConfirmCardLayout {
    Placement window;
    TextPlacement question;
    float questionMinFontSize = 0;  ///< a long question wraps, then shrinks down to this
    TextPlacement confirmButton;
    TextPlacement cancelButton;
};

struct PauseCardLayout {
    Placement window;
    TextPlacement title;
    TextPlacement resumeButton;
    TextPlacement settingsButton;
    TextPlacement leaveBattleButton;
};

struct StatsCardLayout {
    Placement window;
    TextPlacement title;
    Placement tiles;  ///< the row of four tiles: battles, wins, win rate, streak
    GridCells tile;
    TextPlacement tileValue;
    TextPlacement tileCaption;
    TextPlacement wordsFound;
    TextPlacement chartTitle;
    Placement chart;         ///< the bars stand on its bottom edge, one column per bin
    float barMaxHeight = 0;  ///< "bars": the tallest bar
    float barWidth = 0;
    float barFloor = 0;      ///< "floor": an empty bin's sliver
    TextPlacement barCount;  ///< above each bar
    TextPlacement barLabel;  ///< under each column: its number of misses
    TextPlacement languages;
    TextPlacement closeButton;
};

/// Read and check Screens/ConfirmCard.json, Screens/PauseCard.json and Screens/StatsCard.json. Throw
/// Scriptable::ContentError.
ConfirmCardLayout LoadConfirmCardLayout(const std::string& path, const TypeScale& types);
PauseCardLayout LoadPauseCardLayout(const std::string& path, const TypeScale& types);
StatsCardLayout LoadStatsCardLayout(const std::string& path, const TypeScale& types);

/// Builds the pause card (over the screens and popups, reached by the battle's pause button in
/// `built`), closed. Call after the popups.
void BuildPauseCard(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                    SceneObjects& built);
/// Builds the stats card (reached by the menu's stats button in `built`), closed.
void BuildStatsCard(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                    SceneObjects& built);
/// Builds the confirmation card, closed. Call after every card it may ask over.
void BuildConfirmCard(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                      SceneObjects& built);

}  // namespace tarvel::SceneSetup
