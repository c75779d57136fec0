#pragma once
// The bases in a scene of their own: a physics world, the floor (an object named "Floor", its top at
// y = 0), a keyboard whose mistake events the test raises, and both bases built from the shipped
// content. Frames of 1/60 s; the trace, the log and the haptics are recorded.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "game/controllers/BaseController.h"
#include "game/scene/BaseTemplates.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "support/EngineFixture.h"

namespace testing_support {

/// Adds what the bases stand in to `scene`: a physics world if it has none, and the floor.
inline engine::Object& AddFloor(engine::Scene& scene) {
    if (!scene.FindSystem<engine::physics::PhysicsWorld>())
        scene.AddSystem<engine::physics::PhysicsWorld>();
    engine::Object& floor = scene.CreateObject("Floor");
    floor.SetPosition({0, -0.1f, 0});
    floor.AddComponent<engine::physics::BoxCollider>(glm::vec3(8, 0.2f, 4));
    return floor;
}

class BaseSceneTest : public enginetest::EngineTest {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        EngineTest::SetUp();
        trace.Open();
        haptics.Install();
        log.Attach();
        AddFloor(GetScene());
        world = GetScene().FindSystem<engine::physics::PhysicsWorld>();
        keyboard = &GetScene().CreateObject("Keyboard").AddComponent<tarvel::UI::UIKeyboard::UIKeyboard>();
        content = tarvel::SceneSetup::LoadBaseContent(tarvel::SceneSetup::ContentRoot());
        engine::Object& arena = GetScene().CreateObject("Arena");
        controller = &tarvel::SceneSetup::BuildBases(GetScene(), arena, content);
        Frames(1);
        controller->CreateNewBases(true, true);  // both standing, as once the first word is made
        Frames(1);
    }

    void Frames(int count) { Step(count, kStep); }
    /// Runs frames for `seconds` of game time (whole frames).
    void Wait(double seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }
    /// Game time as the trace writes it.
    static double Now() { return std::round(engine::Time::Now() * 1000.0) / 1000.0; }

    tarvel::Environment::PlayerBase& Player() const { return *controller->_playerBase; }
    tarvel::Environment::PlayerBase& Enemy() const { return *controller->_enemyBase; }

    /// Game times of the trace lines of a kind (and name, when given).
    std::vector<double> Times(const std::string& kind, const std::string& name = "") const {
        std::vector<double> times;
        for (const auto& line : trace.LinesOfKind(kind))
            if (name.empty() || line.value("name", "") == name)
                times.push_back(line["t"].get<double>());
        return times;
    }
    /// The "layer" lines of one side.
    std::vector<nlohmann::json> LayerLines(const std::string& side) const {
        std::vector<nlohmann::json> lines;
        for (auto& line : trace.LinesOfKind("layer"))
            if (line["side"] == side)
                lines.push_back(line);
        return lines;
    }

    engine::RecordingHaptics haptics;
    engine::RecordingLog log;
    engine::physics::PhysicsWorld* world = nullptr;
    tarvel::UI::UIKeyboard::UIKeyboard* keyboard = nullptr;
    tarvel::SceneSetup::BaseContent content;
    tarvel::Controllers::BaseController* controller = nullptr;
};

}  // namespace testing_support
