// What animators cost a frame: a character-like model looping a clip of every node's translation,
// rotation and scale; a UI cross-fade of three screens; and many animators resting in still states.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/NodeClip.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Parses `json` into a controller that its animators share and cannot change. BM_StillAnimators
// relies on this: it hands one controller to all its cells, so the parsing happens once, before
// the timed loop.
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& json) {
    return std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromJson(nlohmann::json::parse(json), "bench"));
}

/// A 2 s clip keyed 24 times a second on each of `nodes` nodes' translation, rotation and scale.
engine::AnimationClip NodeClip(const std::vector<std::string>& nodes) {
    using engine::NodeChannel;
    std::vector<NodeChannel> channels;
    // Every node gets three channels, and each channel carries its own copy of the key times.
    for (const std::string& node : nodes)
        for (NodeChannel::Path path :
             {NodeChannel::Path::Translation, NodeChannel::Path::Rotation, NodeChannel::Path::Scale}) {
            NodeChannel channel{node, path, NodeChannel::Interpolation::Linear, {}, {}};
            // Both ends are included: 49 keys, from t = 0 to t = 48 / 24 = 2 s.
            for (int key = 0; key <= 48; ++key) {
                const float t = static_cast<float>(key) / 24.0f;
                channel.times.push_back(t);
                // One full sine period over the 2 s, so the last key comes back to the first one's
                // pose and the loop has no jump. At key 12, t = 0.5 and wave is about 1: the
                // scale's y is 1.05 and the translation's y is 0.1.
                const float wave = std::sin(t * 3.14159f);
                // A rotation key is four numbers, a quaternion in x, y, z, w order about the y
                // axis, and the other two paths take three. Sine and cosine of the same half angle
                // keep it at unit length; at wave = 1 the half angle is 0.2, a turn of 0.4
                // radians.
                if (path == NodeChannel::Path::Rotation)
                    channel.values.insert(channel.values.end(),
                                          {0, std::sin(wave * 0.2f), 0, std::cos(wave * 0.2f)});
                else if (path == NodeChannel::Path::Scale)
                    channel.values.insert(channel.values.end(), {1, 1 + 0.05f * wave, 1});
                else
                    channel.values.insert(channel.values.end(), {0, 0.1f * wave, 0});
            }
            channels.push_back(std::move(channel));
        }
    return engine::ClipFromChannels("idle", channels);
}

// Builds the model, the clip and the animator before the loop, so that the timed part is scene
// steps alone.
void BM_CharacterIdleLoop(benchmark::State& state) {
    engine::ResetProcessState();
    engine::Scene scene;
    scene.MakeActive();
    // The shape of a character model: a root, a torso and a head with parts, two arms and legs.
    engine::Object& root = scene.CreateObject("Cat");
    std::vector<std::string> paths;
    // Creates a child and notes its path in the same call, so that the clip's channels name
    // exactly the nodes that exist. `above` is the parent's path from the root and is empty for
    // the root's own children: the root's name is left out, as in "Head/Ears".
    const auto node = [&](const std::string& name, engine::Object& parent,
                          const std::string& above) -> engine::Object& {
        paths.push_back(above.empty() ? name : above + "/" + name);
        return scene.CreateObject(name, &parent);
    };
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR", "Tail"}) node(limb, root, "");
    engine::Object& head = node("Head", root, "");
    for (const char* part : {"Ears", "Face", "Muzzle"}) node(part, head, "Head");
    engine::Object& torso = node("Torso", root, "");
    node("Belly", torso, "Torso");
    // The key "idle" is the name that the state's "clip" gives in the controller below; the two
    // must match.
    auto clips = std::make_shared<engine::ClipLibrary>();
    (*clips)["idle"] = NodeClip(paths);
    root.AddComponent<engine::Animator>().SetController(
        Controller(R"({"states": [{"name": "Idle", "clip": "idle", "loop": true}]})"), clips);
    for (auto _ : state) scene.Step(kFrame);
    // Eleven nodes with three channels each: 33 tracks.
    state.counters["tracks"] = static_cast<double>(paths.size() * 3);
    engine::ResetProcessState();
}
BENCHMARK(BM_CharacterIdleLoop);

// Two states put the three screens at different x positions, and triggers send the animator back
// and forth between them. The clips are written inside the controller's JSON, so no clip library
// is passed.
void BM_ScreensCrossFade(benchmark::State& state) {
    engine::ResetProcessState();
    engine::Scene scene;
    scene.MakeActive();
    engine::Object& canvas = scene.CreateObject("Canvas");
    for (const char* screen : {"MenuScreen", "BattleScreen", "SelectorScreen"})
        scene.CreateObject(screen, &canvas).AddComponent<engine::ui::RectTransform>();
    auto& animator = canvas.AddComponent<engine::Animator>();
    animator.SetController(Controller(R"({"states": [
        { "name": "Menu", "clip": [ { "path": "MenuScreen", "property": "x", "value": 0 },
                                    { "path": "BattleScreen", "property": "x", "value": 1080 },
                                    { "path": "SelectorScreen", "property": "x", "value": -1080 } ] },
        { "name": "Game", "clip": [ { "path": "MenuScreen", "property": "x", "value": -1080 },
                                    { "path": "BattleScreen", "property": "x", "value": 0 },
                                    { "path": "SelectorScreen", "property": "x", "value": -2160 } ] } ],
      "transitions": [ { "from": "*", "to": "Game", "trigger": "toGame", "duration": 2 },
                       { "from": "*", "to": "Menu", "trigger": "toMenu", "duration": 2 } ]})"));
    // A new screen every second, into fades of two: every frame blends.
    int frame = 0;
    for (auto _ : state) {
        // The increment comes between the two tests, so the second one sees a count one higher.
        // Frame 0 becomes 1 and fires "toGame"; frame 60 becomes 61 and fires "toMenu"; frame 120
        // becomes 121, whose remainder is 1, and fires "toGame" again.
        if (frame++ % 60 == 0)
            animator.SetTrigger(frame % 120 == 1 ? "toGame" : "toMenu");
        scene.Step(kFrame);
    }
    // The last trigger is at most 60 frames old here and a fade takes 120, so the animator must
    // still be posing. If it is not, the run is reported as an error instead of giving a time for
    // idle steps.
    if (!animator.Posing())
        state.SkipWithError("the screens did not fade");
    engine::ResetProcessState();
}
BENCHMARK(BM_ScreensCrossFade);

void BM_StillAnimators(benchmark::State& state) {
    engine::ResetProcessState();
    engine::Scene scene;
    scene.MakeActive();
    // "Closed" holds a single constant value. The trigger "Open" is not set in this benchmark, so
    // the keyed fill of the second state is not played.
    const auto controller = Controller(R"({"states": [
        { "name": "Closed", "clip": [ { "path": "Face", "property": "active", "value": 1 } ] },
        { "name": "Open", "clip": [ { "path": "Face", "property": "fill", "keys": [[0, 0], [0.2, 1]] } ] } ],
      "transitions": [ { "from": "Closed", "to": "Open", "trigger": "Open" } ]})");
    // Each cell has a "Face" child of its own, the path that both clips name.
    for (int i = 0; i < state.range(0); ++i) {
        engine::Object& cell = scene.CreateObject("Cell");
        scene.CreateObject("Face", &cell).AddComponent<engine::ui::RectTransform>();
        cell.AddComponent<engine::Animator>().SetController(controller);
    }
    for (auto _ : state) scene.Step(kFrame);
    engine::ResetProcessState();
}
// One animator against a hundred: the difference shows what each further one adds to the fixed
// cost of a scene step.
BENCHMARK(BM_StillAnimators)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
