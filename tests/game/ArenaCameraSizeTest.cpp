// The camera size adjuster: the arena's visible width stays the same on every screen shape, and the
// camera is touched only when the screen's size changes; what must be seen whole stays in view on a
// wide screen too.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/utils/CameraSizeAdjuster.h"
#include "support/EngineFixture.h"

namespace {

using engine::render::Camera;
using engine::render::Screen;
using tarvel::Utils::CameraSizeAdjuster;

class ArenaCameraSizeTest : public enginetest::EngineTest {
protected:
    CameraSizeAdjuster& MakeAdjuster(Camera* camera, float squareSize) {
        auto& adjuster = GetScene().CreateObject("Adjuster").AddComponent<CameraSizeAdjuster>();
        if (camera)
            adjuster.camera = *camera;
        adjuster.squareScreenCameraSize = squareSize;
        return adjuster;
    }
    Camera& MakeCamera() { return GetScene().CreateObject("Camera").AddComponent<Camera>(); }
};

TEST_F(ArenaCameraSizeTest, TheSizeIsTheSquareSizeTimesTheScreensHeightOverItsWidth) {
    Camera& camera = MakeCamera();
    MakeAdjuster(&camera, 5.0f);
    const struct {
        glm::ivec2 screen;  // width, height
        float size;
    } cases[] = {{{1080, 1920}, 8.8889f},
                 {{800, 800}, 5.0f},
                 {{1920, 1080}, 5.0f * 1080 / 1920},
                 {{540, 1080}, 10.0f},
                 {{1179, 2556}, 5.0f * 2556 / 1179}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        Screen::SetSize(c.screen);
        Step();
        EXPECT_NEAR(camera.OrthographicSize(), c.size, 1e-4f);
    }
}

TEST_F(ArenaCameraSizeTest, TheFirstFrameAdjustsThenOnlyAChangeOfScreenDoes) {
    Camera& camera = MakeCamera();
    camera.SetOrthographicSize(1.0f);
    MakeAdjuster(&camera, 5.0f);
    Step();  // the screen stays at its default, 1080 by 1920; the cache starts at 0 by 0
    EXPECT_NEAR(camera.OrthographicSize(), 8.8889f, 1e-4f);

    camera.SetOrthographicSize(3.0f);  // something else sizes the camera in between
    Step(3);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 3.0f) << "an unchanged screen leaves the camera alone";

    Screen::SetSize({1080, 1080});
    Step();
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 5.0f);
    Screen::SetSize({1081, 1080});  // the width alone changes
    Step();
    EXPECT_NEAR(camera.OrthographicSize(), 5.0f * 1080 / 1081, 1e-5f);
}

TEST_F(ArenaCameraSizeTest, WithoutACameraTheScreenSizeIsStillCached) {
    CameraSizeAdjuster& adjuster = MakeAdjuster(nullptr, 5.0f);
    Screen::SetSize({600, 900});
    Step();
    EXPECT_EQ(adjuster.ScreenWidth(), 600);
    EXPECT_EQ(adjuster.ScreenHeight(), 900);
    EXPECT_FLOAT_EQ(adjuster.AspectRatio(), 1.5f);
    Screen::SetSize({900, 600});
    Step();
    EXPECT_EQ(adjuster.ScreenWidth(), 900);
    EXPECT_FLOAT_EQ(adjuster.AspectRatio(), 600.0f / 900.0f);

    // A camera given later is sized from the cache at the next change only.
    Camera& camera = MakeCamera();
    camera.SetOrthographicSize(2.0f);
    adjuster.camera = camera;
    Step();
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 2.0f);
    adjuster.ChangeCameraSize();
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 5.0f * 600 / 900);
}

TEST_F(ArenaCameraSizeTest, AWideScreenGrowsTheSizeUntilTheFramedBoxesAreInViewAndNoMore) {
    Camera& camera = MakeCamera();  // at the origin, looking down -z
    CameraSizeAdjuster& adjuster = MakeAdjuster(&camera, 5.0f);
    // A box 4 high (y from -2 to 2) and 8 wide (x from -4 to 4), in front of the camera.
    adjuster.framed = {{glm::vec3(-4, -2, -10), glm::vec3(4, 2, -5)}};
    const struct {
        glm::ivec2 screen;
        float size;
    } cases[] = {
        {{1080, 1920}, 5.0f * 1920 / 1080},  // the rule's size already shows it all: unchanged
        {{1000, 1000}, 5.0f},
        {{2000, 1000}, 2.5f},  // the rule's 2.5 still shows the half height of 2
        {{2500, 1000}, 2.0f},  // where the two meet
        {{4000, 1000}, 2.0f},  // the rule's 1.25 would cut the box's top and bottom off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        Screen::SetSize(c.screen);
        Step();
        EXPECT_NEAR(camera.OrthographicSize(), c.size, 1e-4f);
    }

    // A move of the camera frames again: 3 lower, the box's top stands 5 above the camera's axis.
    Screen::SetSize({4000, 1000});
    Step();
    camera.Owner().SetPosition({0, -3, 0});
    Step();
    EXPECT_NEAR(camera.OrthographicSize(), 5.0f, 1e-4f);
}

}  // namespace
