#pragma once
/// The notice of a failed save, over everything at the top of the screen: a danger-coloured chip
/// named "SaveNotice" whose label says why ("Progress not saved: the disk is full"). Hidden while
/// saves go through. Its numbers are content (Screens/SaveNotice.json).

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;

struct SaveNoticeLayout {
    Placement notice;
    TextPlacement label;
};

/// Reads and checks Screens/SaveNotice.json. Throws Scriptable::ContentError.
SaveNoticeLayout LoadSaveNoticeLayout(const std::string& path, const TypeScale& types);

/// Builds the hidden notice and the component that shows it under the canvas.
void BuildSaveNotice(engine::Scene& scene, engine::Object& canvas, const SceneContent& content);

}  // namespace tarvel::SceneSetup
