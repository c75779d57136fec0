#include "game/scene/SelectorScreen.h"

#include "game/scene/GameScene.h"

namespace tarvel::SceneSetup {

void BuildSelectorScreen(engine::Scene& scene, engine::Object& canvas, SceneObjects& built) {
    built.selectorScreen = Filled(scene, &canvas, "SelectorScreen");
}

}  // namespace tarvel::SceneSetup
