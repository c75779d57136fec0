#pragma once
/// The character selector's screen. It holds no widgets yet: the selector's tiles will be built
/// here, with their numbers in a Screens/Selector.json of their own.

#include "engine/core/Scene.h"

namespace tarvel::SceneSetup {

struct SceneObjects;

/// Builds the selector screen under the canvas; records its root in `built`.
void BuildSelectorScreen(engine::Scene& scene, engine::Object& canvas, SceneObjects& built);

}  // namespace tarvel::SceneSetup
