// What the bases cost the headless game: rebuilding a damaged base (a fresh copy of its template,
// its colliders joining the world on the shapes the base before it made) and one knocked-off layer
// from its burst to its copy's end, with the pieces' physics and without it (as `word-duel simulate`
// plays).

#include <benchmark/benchmark.h>

#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/controllers/BaseController.h"
#include "game/scene/BaseTemplates.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A scene of the bases on a floor, both standing.
struct BaseScene {
    BaseScene() {
        engine::ResetProcessState();
        scene.MakeActive();
        world = &scene.AddSystem<engine::physics::PhysicsWorld>();
        engine::Object& floor = scene.CreateObject("Floor");
        floor.SetPosition({0, -0.1f, 0});
        floor.AddComponent<engine::physics::BoxCollider>(glm::vec3(8, 0.2f, 4));
        scene.CreateObject("Keyboard").AddComponent<tarvel::UI::UIKeyboard::UIKeyboard>();
        controller = &tarvel::SceneSetup::BuildBases(
            scene, scene.CreateObject("Arena"),
            tarvel::SceneSetup::LoadBaseContent(tarvel::SceneSetup::ContentRoot()));
        controller->CreateNewBases(true, true);
        scene.Step(kFrame);
    }
    ~BaseScene() { engine::ResetProcessState(); }

    engine::Scene scene;
    engine::physics::PhysicsWorld* world = nullptr;
    tarvel::Controllers::BaseController* controller = nullptr;
};

void BM_RebuildAHitBase(benchmark::State& state) {
    BaseScene bases;
    for (auto _ : state) {
        bases.controller->_playerBase->hitted = true;
        bases.controller->CreateNewBases(true, false);
        bases.scene.Step(kFrame);  // the old one goes; the new one's colliders join the world
    }
}
BENCHMARK(BM_RebuildAHitBase)->Unit(benchmark::kMicrosecond);

void BM_KnockOffALayer(benchmark::State& state) {
    BaseScene bases;
    const bool debris = state.range(0) != 0;
    tarvel::SceneSetup::SimulateDebris(*bases.world, debris);
    state.SetLabel(debris ? "pieces fly" : "debris physics off");
    int layers = 0;
    for (auto _ : state) {
        if (layers == 8) {
            state.PauseTiming();
            bases.controller->CreateNewBases(true, false);
            bases.scene.Step(kFrame);
            layers = 0;
            state.ResumeTiming();
        }
        bases.controller->_playerBase->ExplodeNext();
        ++layers;
        for (int frame = 0; frame < 130; ++frame) bases.scene.Step(kFrame);  // until the copy is gone
    }
}
BENCHMARK(BM_KnockOffALayer)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
