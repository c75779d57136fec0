// The physics world's cost per fixed step in the arena's situations: a character's dozen parts
// tumbling, a base layer's debris flying apart (chunks that pass through each other, and for
// comparison chunks that collide), and a world at rest with frozen parts, which is not stepped.

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::physics::BoxCollider;
using engine::physics::Constraints;
using engine::physics::ConvexHullCollider;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kDebrisLayer = 8;

/// A scene with a world and a floor whose top is at y = 0.
struct Arena {
    Arena() {
        engine::ResetProcessState();
        scene = std::make_unique<engine::Scene>();
        scene->MakeActive();
        world = &scene->AddSystem<PhysicsWorld>();
        engine::Object& floor = scene->CreateObject("Floor");
        floor.SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(glm::vec3(40, 1, 40));
    }
    ~Arena() {
        scene.reset();
        engine::ResetProcessState();
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    engine::Object& Body(const glm::vec3& position) {
        engine::Object& object = scene->CreateObject("Body");
        object.SetPosition(position);
        object.AddComponent<RigidBody>();
        return object;
    }

    std::unique_ptr<engine::Scene> scene;
    PhysicsWorld* world = nullptr;
};

/// The eight corners of a box of edge `size`, pulled about a little, as a fractured chunk's mesh.
std::vector<glm::vec3> ChunkPoints(float size, int seed) {
    std::vector<glm::vec3> points;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        const float pull = 0.8f + 0.05f * static_cast<float>((seed * 7 + corner * 3) % 5);
        points.push_back(sign * (size * 0.5f * pull));
    }
    return points;
}

/// Runs `frames` frames of a fresh arena made by `build` per iteration, timing only the frames after
/// the first (which makes the shapes: see BM_DebrisJoins); the counter gives the time per fixed step.
template <class Build>
void RunDrops(benchmark::State& state, int frames, Build build) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Arena arena;
            build(arena);
            arena.scene->Step(kStep);
            state.ResumeTiming();
            for (int i = 1; i < frames; ++i) arena.scene->Step(kStep);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["per step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (frames - 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// A character's dozen parts, freed at once in a heap, tumbling onto the floor and each other (1 s).
void BM_TwelveMovingParts(benchmark::State& state) {
    RunDrops(state, 60, [](Arena& arena) {
        for (int i = 0; i < 12; ++i) {
            engine::Object& part = arena.Body({0.1f * (i % 3), 0.5f + 0.35f * i, 0.1f * (i % 2)});
            part.SetRotation(glm::angleAxis(0.3f * i, glm::normalize(glm::vec3(1, 2, 3))));
            part.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.3f, 0.2f));
        }
    });
}
BENCHMARK(BM_TwelveMovingParts)->Unit(benchmark::kMillisecond);

/// A base layer broken into 96 chunks packed side by side, as its fractured copy comes in.
void AddDebris(Arena& arena) {
    for (int i = 0; i < 96; ++i) {
        const glm::vec3 place(0.3f * (i % 6) - 0.75f, 1 + 0.3f * (i / 24), 0.3f * (i / 6 % 4) - 0.45f);
        engine::Object& chunk = arena.Body(place);
        chunk.AddComponent<ConvexHullCollider>(ChunkPoints(0.3f, i)).SetLayer(kDebrisLayer);
    }
}

/// The 96 chunks pushed out by an explosion, for the 2 s they live. `state.range(0)`: whether the
/// chunks pass through each other.
void BM_DebrisChunks(benchmark::State& state) {
    const bool apart = state.range(0) != 0;
    RunDrops(state, 120, [apart](Arena& arena) {
        if (apart)
            arena.world->IgnoreLayerCollision(kDebrisLayer, kDebrisLayer);
        AddDebris(arena);
        for (RigidBody* chunk : arena.scene->FindComponents<RigidBody>())
            chunk->AddExplosionForce(300, {0, 1.2f, 0}, 3, 0.5f);
    });
    state.SetLabel(apart ? "passing through each other" : "colliding with each other");
}
BENCHMARK(BM_DebrisChunks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// The 96 chunks joining the world: at the first step after they come, each shape is made once and
/// shared by the chunks of its size (ChunkPoints makes five).
void BM_DebrisJoins(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Arena arena;
            arena.world->IgnoreLayerCollision(kDebrisLayer, kDebrisLayer);
            arena.scene->Step(kStep);
            state.ResumeTiming();
            AddDebris(arena);
            arena.scene->Step(kStep);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DebrisJoins)->Unit(benchmark::kMillisecond);

/// Two landed characters of a dozen frozen parts each, two bases of five layers, and debris long
/// gone: the steps of a battle between explosions, animated parts moving every frame.
void BM_WorldAtRest(benchmark::State& state) {
    Arena arena;
    std::vector<engine::Object*> parts;
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -3.0f : 3.0f;
        for (int layer = 0; layer < 5; ++layer)
            arena.scene->CreateObject("Layer")
                .AddComponent<BoxCollider>(glm::vec3(1, 0.2f, 1))
                .Owner()
                .SetPosition({x, 0.1f + 0.2f * layer, 0});
        engine::Object& root = arena.Body({x, 1.8f, 0});
        root.AddComponent<BoxCollider>(glm::vec3(0.6f, 1.6f, 0.6f));
        root.GetComponent<RigidBody>()->SetConstraints(Constraints::FreezeAll);
        for (int i = 0; i < 12; ++i) {
            engine::Object& part = arena.scene->CreateObject("Part", &root);
            part.SetLocalPosition({0, -0.6f + 0.1f * i, 0});
            part.AddComponent<RigidBody>().SetConstraints(Constraints::FreezeAll);
            part.AddComponent<BoxCollider>(glm::vec3(0.2f));
            parts.push_back(&part);
        }
    }
    for (int i = 0; i < 10; ++i) arena.scene->Step(kStep);
    float swing = 0;
    for (auto _ : state) {
        swing += 0.01f;
        for (engine::Object* part : parts) part->SetLocalRotation(glm::angleAxis(swing, glm::vec3(0, 0, 1)));
        arena.scene->Step(kStep);
    }
    state.counters["simulated steps"] = static_cast<double>(arena.world->SimulatedSteps());
}
BENCHMARK(BM_WorldAtRest);

}  // namespace

BENCHMARK_MAIN();
