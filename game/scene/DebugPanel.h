#pragma once
/// The debug panel, over everything: the save reset button and the time scale slider (0 to 4,
/// starting at 1). Hidden unless the game asks for its debug tools (see GameSession). Its numbers
/// are content (Screens/Debug.json).

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;
struct SceneObjects;

struct DebugLayout {
    Placement panel;
    TextPlacement title;
    TextPlacement resetSaveButton;
    TextPlacement timeScaleLabel;
    Placement timeScaleSlider;
    float timeScaleMax = 0;
    float timeScaleStart = 0;
};

/// Reads and checks Screens/Debug.json. Throws Scriptable::ContentError.
DebugLayout LoadDebugLayout(const std::string& path, const TypeScale& types);

/// Builds the hidden debug panel under the canvas; records it in `built`.
void BuildDebugPanel(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                     SceneObjects& built);

}  // namespace tarvel::SceneSetup
