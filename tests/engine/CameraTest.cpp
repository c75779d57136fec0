// Cameras and lights as scene components, without a window: where a world point lands on the
// screen for an orthographic size, which camera and light count, directions from rotations.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

namespace {

using engine::render::Camera;
using engine::render::DirectionalLight;
using engine::render::LookRotation;

class CameraTest : public enginetest::EngineTest {
protected:
    Camera& MakeCamera(const std::string& name, const glm::vec3& position) {
        engine::Object& object = GetScene().CreateObject(name);
        object.SetPosition(position);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeightAndTheWidthFollowsTheDrawable) {
    Camera& camera = MakeCamera("Camera", {0, 0, 10});
    camera.SetOrthographicSize(2);
    const glm::ivec2 portrait{540, 960};
    struct Case {
        glm::vec3 world;
        glm::vec2 pixel;
    };
    // The view is 4 units high and 4 * 540 / 960 = 2.25 wide, centred on the camera's axis.
    for (const Case& test : {Case{{0, 0, 0}, {270, 480}}, Case{{0, 2, 0}, {270, 0}},
                             Case{{1.125f, -2, 0}, {540, 960}}, Case{{-0.5625f, 1, -30}, {135, 240}}}) {
        const glm::vec2 pixel = camera.ScreenPoint(test.world, portrait);
        EXPECT_NEAR(pixel.x, test.pixel.x, 1e-3f) << test.world.x << ", " << test.world.y;
        EXPECT_NEAR(pixel.y, test.pixel.y, 1e-3f) << test.world.x << ", " << test.world.y;
    }
    camera.SetOrthographicSize(4);
    EXPECT_NEAR(camera.ScreenPoint({0, 2, 0}, portrait).y, 240, 1e-3f);
}

TEST_F(CameraTest, TheViewFollowsTheCamerasObjectButNotItsScale) {
    Camera& camera = MakeCamera("Camera", {0, 0, 0});
    engine::Object& rig = GetScene().CreateObject("Rig");
    rig.SetPosition({5, 1, 0});
    rig.SetLocalScale(glm::vec3(3));
    camera.Owner().SetParent(&rig, false);
    camera.Owner().SetLocalPosition({0, 0, 2});
    // At (5, 1, 6), the rig's scale moving it, turned to look along +X: a point ahead on its axis lands
    // in the middle; its right is +Z; a unit off the axis is the edge of a view of size 1, unscaled.
    camera.Owner().SetRotation(LookRotation({1, 0, 0}));
    camera.SetOrthographicSize(1);
    const glm::vec2 middle = camera.ScreenPoint({9, 1, 6}, {100, 100});
    EXPECT_NEAR(middle.x, 50, 1e-3f);
    EXPECT_NEAR(middle.y, 50, 1e-3f);
    EXPECT_NEAR(camera.ScreenPoint({9, 1, 7}, {100, 100}).x, 100, 1e-3f);
    EXPECT_NEAR(camera.ScreenPoint({9, 2, 6}, {100, 100}).y, 0, 1e-3f);
}

TEST_F(CameraTest, LookRotationTurnsForwardAndKeepsUpUp) {
    for (const glm::vec3 forward :
         {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(0.3f, -1, 0.4f), glm::vec3(0, -0.5f, -0.5f)}) {
        const glm::quat rotation = LookRotation(forward);
        const glm::vec3 turned = rotation * glm::vec3(0, 0, -1);
        EXPECT_NEAR(glm::distance(turned, glm::normalize(forward)), 0, 1e-5f);
        const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
        EXPECT_NEAR(right.y, 0, 1e-5f) << "no roll";
        EXPECT_GT((rotation * glm::vec3(0, 1, 0)).y, 0) << "up stays up";
    }
}

TEST_F(CameraTest, TheFirstCameraAndLightEnabledCountWhileTheyLast) {
    EXPECT_EQ(Camera::Active(GetScene()), nullptr);
    EXPECT_EQ(DirectionalLight::Active(GetScene()), nullptr);
    Camera& first = MakeCamera("First", {0, 0, 0});
    Camera& second = MakeCamera("Second", {0, 0, 0});
    EXPECT_EQ(Camera::Active(GetScene()), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Active(GetScene()), &second);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::Active(GetScene()), &second);  // enabled later now
    second.Owner().SetActive(false);
    EXPECT_EQ(Camera::Active(GetScene()), &first);
    GetScene().DestroyImmediate(first.Owner());
    EXPECT_EQ(Camera::Active(GetScene()), nullptr);

    engine::Object& sun = GetScene().CreateObject("Sun");
    auto& light = sun.AddComponent<DirectionalLight>();
    EXPECT_EQ(DirectionalLight::Active(GetScene()), &light);
    // Another scene's camera and light are not this one's.
    engine::Scene other;
    other.CreateObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(Camera::Active(GetScene()), nullptr);
    EXPECT_NE(Camera::Active(other), nullptr);
    EXPECT_EQ(DirectionalLight::Active(other), nullptr);
}

TEST_F(CameraTest, ALightShinesAlongItsObjectsForwardAxis) {
    engine::Object& sun = GetScene().CreateObject("Sun");
    auto& light = sun.AddComponent<DirectionalLight>();
    EXPECT_NEAR(glm::distance(light.Direction(), glm::vec3(0, 0, -1)), 0, 1e-6f);
    sun.SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));  // tipped to face down
    EXPECT_NEAR(glm::distance(light.Direction(), glm::vec3(0, -1, 0)), 0, 1e-6f);
}

TEST_F(CameraTest, TheScreenSizeStaysUntilSetAndResetsWithTheProcess) {
    EXPECT_EQ(engine::render::Screen::Size(), glm::ivec2(1080, 1920));
    engine::render::Screen::SetSize({540, 960});
    EXPECT_EQ(engine::render::Screen::Width(), 540);
    EXPECT_EQ(engine::render::Screen::Height(), 960);
    engine::ResetProcessState();
    EXPECT_EQ(engine::render::Screen::Size(), glm::ivec2(1080, 1920));
}

}  // namespace
