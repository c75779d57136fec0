// The 3D pass on SDL's offscreen driver (Mesa's software renderer), read back pixel by pixel: a lit
// box drawn where the orthographic camera puts it, the depth buffer hiding what is behind, a shadow
// on the ground and the shadow map kept while nothing changes, only what changed drawn again and
// exactly as a whole frame draws it, the sky's gradient, dissolving, instanced draws, and the UI
// pass drawn over the 3D view.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/platform/Font.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/RenderError.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "support/EngineUiFixture.h"
#include "support/OffscreenWindow.h"
#include "support/TempDir.h"

namespace {

using engine::render::Camera;
using engine::render::DirectionalLight;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::MeshRenderer;

// The channels are ints rather than bytes, so sums and products such as 2 * g in the checks cannot
// wrap. Sum() serves as a plain brightness measure, from 0 to 765.
struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

/// The sky behind everything: one flat dark grey, 0.1 linear, 81 once shown (the square root).
constexpr glm::vec3 kSky{0.1f, 0.1f, 0.1f};
constexpr Rgb kSkyShown{81, 81, 81};

// Tests fill the scene through the Add helpers, call Draw() to render and copy the frame into
// `pixels`, then look at single pixels with At(). `pixels` holds the last frame read, so a colour
// needed after another Draw() has to be copied out first.
class WindowScenePassTest : public enginetest::EngineUiTest {
protected:
    // The base fixture goes first, because it makes the scene and the canvas used here. The window
    // is borrowed by pointer, not owned; its drawable size in pixels is what the camera maths and
    // the readback both work in.
    void SetUp() override {
        EngineUiTest::SetUp();
        window = &testing_support::OffscreenWindow();
        size = window->DrawableSize();
        pass = std::make_unique<engine::render::ScenePass>();
        canvas->SetActive(false);  // only the UI test draws a canvas
    }
    // The pass is released before the base fixture is torn down, the reverse of the order in
    // SetUp().
    void TearDown() override {
        pass.reset();
        EngineUiTest::TearDown();
    }

    /// A camera at `position` looking at `target`, half as high as `orthographicSize`.
    Camera& AddCamera(const glm::vec3& position, const glm::vec3& target, float orthographicSize) {
        // The camera is a component on an object of its own, so tests move it through Owner(). The
        // orthographic size is half the view's height: 2 shows 4 units from bottom to top, which
        // is what FrontPixel() counts on. Things must lie between 0.1 and 50 units in front of it
        // to be seen.
        engine::Object& object = GetScene().CreateObject("Camera");
        object.SetPosition(position);
        object.SetRotation(engine::render::LookRotation(target - position));
        auto& camera = object.AddComponent<Camera>();
        camera.SetOrthographicSize(orthographicSize);
        camera.SetClipPlanes(0.1f, 50.0f);
        // The same colour at top and horizon makes the gradient flat, so IsSky() can compare with
        // one colour at whatever height the pixel is.
        camera.SetSky(kSky, kSky);
        return camera;
    }
    DirectionalLight& AddLight(const glm::vec3& direction) {
        engine::Object& object = GetScene().CreateObject("Sun");
        // `direction` is the way the light travels, not where it stands. A look rotation needs an
        // up vector that is not nearly parallel to the direction, so steep lights take Z as up:
        // (0.2, -1, 0.4) normalized has y = -0.91 and takes Z, while (0.8, -0.45, 0.3) has y =
        // -0.47 and keeps Y.
        object.SetRotation(engine::render::LookRotation(
            direction, std::abs(direction.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0)));
        // The tests' own light, whatever the defaults are tuned to.
        auto& light = object.AddComponent<DirectionalLight>();
        light.SetColor(glm::vec3(1));
        light.SetIntensity(1);
        light.SetAmbient(glm::vec3(0.3f), glm::vec3(0.3f));
        light.SetShadowStrength(0.75f);
        return light;
    }
    // A given `mesh` wins and `boxSize` is then ignored, which is why callers that pass a mesh
    // leave the size as {}. The returned renderer leads to its object through Owner().
    MeshRenderer& AddBox(const std::string& name, const glm::vec3& position, const glm::vec3& boxSize,
                         std::shared_ptr<Material> material, std::shared_ptr<const Mesh> mesh = nullptr) {
        engine::Object& object = GetScene().CreateObject(name);
        object.SetPosition(position);
        return object.AddComponent<MeshRenderer>(mesh ? mesh : Mesh::Box(boxSize), std::move(material));
    }
    static std::shared_ptr<Material> Colored(const glm::vec3& color) {
        return std::make_shared<Material>(glm::vec4(color, 1.0f));
    }

    /// Draws the 3D pass and reads the frame back.
    void Draw() {
        // The pass draws the active scene camera's view and reports false when there is no camera.
        // A failed ASSERT leaves just this helper, not the test, and `pixels` then still holds the
        // earlier frame.
        ASSERT_TRUE(pass->Draw(GetScene(), size));
        pixels = engine::render::UiRenderer::ReadPixels(size);
    }
    /// Where a world point lands for the camera at (0, 0, 10) looking down -Z with size 2, worked out
    /// by hand: the view is 4 units high, and as wide as the drawable's shape makes it.
    glm::vec2 FrontPixel(float x, float y) const {
        // On a 400 by 200 drawable halfWidth is 4, so the origin lands at (200, 100) and the point
        // (2, 1) at (300, 50). World y grows upward and pixel y downward, hence the minus. Depth
        // plays no part, as the projection is orthographic. Valid for that one camera; tests with
        // another use Camera::ScreenPoint.
        const glm::vec2 drawable(size);
        const float halfWidth = 2.0f * drawable.x / drawable.y;
        return {(x / halfWidth + 1.0f) * 0.5f * drawable.x, (1.0f - y / 2.0f) * 0.5f * drawable.y};
    }
    // Rows run from the top with four bytes to a pixel, the fourth being skipped. The point is
    // truncated to a whole pixel: in a frame 400 wide, (2.7, 3.2) reads pixel (2, 3), at byte (3 *
    // 400 + 2) * 4 = 4808. The checked at() throws for an index past the end of the buffer.
    Rgb At(glm::vec2 point) const {
        const glm::ivec2 at(point);
        const std::size_t index = (static_cast<std::size_t>(at.y) * size.x + at.x) * 4;
        return {pixels.at(index), pixels.at(index + 1), pixels.at(index + 2)};
    }
    // Three levels of slack for rounding, so 78 to 84 passes in each channel.
    static bool IsSky(Rgb pixel) {
        return std::abs(pixel.r - kSkyShown.r) <= 3 && std::abs(pixel.g - kSkyShown.g) <= 3 &&
               std::abs(pixel.b - kSkyShown.b) <= 3;
    }
    // Red must be more than twice each other channel, so a grey cannot pass however bright it is.
    // No pixel is both sky and red: the sky's green is at least 78 and its red at most 84. The
    // dissolve test adds up the two counts and relies on that.
    static bool IsRed(Rgb pixel) { return pixel.r > 80 && pixel.r > 2 * pixel.g && pixel.r > 2 * pixel.b; }

    engine::Window* window = nullptr;
    glm::ivec2 size{0};
    std::unique_ptr<engine::render::ScenePass> pass;
    std::vector<std::uint8_t> pixels;
};

TEST_F(WindowScenePassTest, ALitBoxIsDrawnWhereTheCameraLooks) {
    // A unit box turned an eighth about Y shows two faces, 1.41 units wide in all, 1 high.
    AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    // The light travels toward -X. After the turn the right face points to (0.71, 0, 0.71) and the
    // left one to (-0.71, 0, 0.71). Against the direction to the light, about (0.94, 0.19, 0.28),
    // that gives roughly 0.87 on the right and -0.47 on the left, so the left face is turned away
    // from it.
    AddLight({-1, -0.2f, -0.3f});  // from the right
    AddBox("Box", {0, 0, 0}, glm::vec3(1), Colored({0.8f, 0.05f, 0.05f}))
        .Owner()
        .SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    // Straight into the drawable, and through the multisampled target.
    for (const int samples : {1, 4}) {
        // Settings go in at construction, so each sample count gets a pass of its own. The scene
        // stays as it is between the two.
        pass = std::make_unique<engine::render::ScenePass>(engine::render::ScenePass::Settings{512, samples});
        Draw();
        // The turned box reaches 0.71 to either side of its upright middle edge, so 0.35 is the
        // middle of each face.
        const Rgb left = At(FrontPixel(-0.35f, 0)), right = At(FrontPixel(0.35f, 0));
        EXPECT_TRUE(IsRed(left)) << samples << ": " << left.r << " " << left.g << " " << left.b;
        EXPECT_TRUE(IsRed(right)) << samples << ": " << right.r << " " << right.g << " " << right.b;
        EXPECT_GT(right.r, left.r + 30) << samples << ": the face toward the light is brighter";
        // Just outside each edge and just inside it.
        for (const glm::vec2 outside :
             {glm::vec2(-0.77f, 0), glm::vec2(0.77f, 0), glm::vec2(0, 0.56f), glm::vec2(0, -0.56f)})
            EXPECT_TRUE(IsSky(At(FrontPixel(outside.x, outside.y))))
                << samples << ": " << outside.x << ", " << outside.y;
        // The edges are at 0.71 sideways and 0.5 up and down. The probes stand about 0.06 to
        // either side of them, so a box drawn a little too large, too small or out of place fails
        // on at least one.
        for (const glm::vec2 inside :
             {glm::vec2(-0.64f, 0), glm::vec2(0.64f, 0), glm::vec2(0, 0.44f), glm::vec2(0, -0.44f)})
            EXPECT_TRUE(IsRed(At(FrontPixel(inside.x, inside.y))))
                << samples << ": " << inside.x << ", " << inside.y;
    }
}

TEST_F(WindowScenePassTest, TheNearerBoxHidesTheOneBehindInEitherDrawOrder) {
    // Two meshes: draws are sorted by mesh, so swapping which is in front swaps the drawing order.
    const auto blueMesh = Mesh::Box(glm::vec3(1), {0, 0, 1, 1});
    // The colours sit in the meshes and the shared material is white, so what tells the two boxes
    // apart is the mesh alone.
    const auto greenMesh = Mesh::Box(glm::vec3(1), {0, 1, 0, 1});
    AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    const auto white = Colored(glm::vec3(1));
    for (const bool blueInFront : {true, false}) {
        // Blue covers x from -0.75 to 0.25 and green from -0.25 to 0.75. They overlap from -0.25
        // to 0.25, where x = 0 is probed, while -0.6 and 0.6 lie on one box alone. The box at z =
        // -2 is the farther one from the camera at z = 10.
        MeshRenderer& blue = AddBox("Blue", {-0.25f, 0, blueInFront ? 0.0f : -2.0f}, {}, white, blueMesh);
        MeshRenderer& green = AddBox("Green", {0.25f, 0, blueInFront ? -2.0f : 0.0f}, {}, white, greenMesh);
        Draw();
        const Rgb overlap = At(FrontPixel(0, 0));
        const Rgb onlyBlue = At(FrontPixel(-0.6f, 0));
        const Rgb onlyGreen = At(FrontPixel(0.6f, 0));
        const bool shownBlue = overlap.b > 150 && overlap.g<60, shownGreen = overlap.g> 150 && overlap.b < 60;
        EXPECT_TRUE(blueInFront ? shownBlue : shownGreen) << "blue in front: " << blueInFront;
        EXPECT_GT(onlyBlue.b, 150);
        EXPECT_GT(onlyGreen.g, 150);
        // Both go before the next round, or the first pair would still be in the picture. The
        // references are not to be used after this.
        GetScene().DestroyImmediate(blue.Owner());
        GetScene().DestroyImmediate(green.Owner());
    }
}

TEST_F(WindowScenePassTest, AnObjectsShadowDarkensTheGroundUnderIt) {
    Camera& camera = AddCamera({0, 6, 6}, {0, 0, 0}, 2.5f);
    // Steeply down with a slant, so the shadow comes out from under the box. Following the light
    // from (0, 1, 0) down to the ground's top at y = 0 gives (0.2, 0, 0.4).
    const glm::vec3 sun = glm::normalize(glm::vec3(0.2f, -1, 0.4f));
    DirectionalLight& light = AddLight(sun);
    AddBox("Ground", {0, -0.1f, 0}, {8, 0.2f, 8}, Colored(glm::vec3(0.6f)));
    const glm::vec3 center{0, 1, 0};
    AddBox("Box", center, glm::vec3(0.6f), Colored({0.2f, 0.4f, 0.9f}));
    // Where the light through the box's centre meets the ground, and a ground point well beside it.
    const glm::vec3 shadowPoint = center + sun * (center.y / -sun.y);
    // The box does not hide the shadow point from the camera: the line of sight from it rises
    // toward +Z, and at the box's lowest height, 0.7, it is already at z = 1.1, while the box ends
    // at 0.3. The lit point, 1.2 further along X, is still on the ground, which reaches 4 units
    // each way.
    const glm::vec2 shadowPixel = camera.ScreenPoint(shadowPoint, size);
    const glm::vec2 litPixel = camera.ScreenPoint(shadowPoint + glm::vec3(1.2f, 0, 0), size);
    Draw();
    const Rgb shaded = At(shadowPixel), lit = At(litPixel);
    // Both points lie on the same flat face with one material, so a difference between them comes
    // from the shadow and not from the angle to the light.
    EXPECT_LT(shaded.Sum(), lit.Sum() * 3 / 4) << shaded.Sum() << " against " << lit.Sum();
    EXPECT_GT(shaded.Sum(), 60) << "ambient light still reaches the shadow";

    light.SetCastsShadows(false);
    Draw();
    // The same two pixels must now agree within a twentieth of the lit brightness, which shows
    // that the darkness above was the shadow's and not something else at that spot.
    EXPECT_NEAR(At(shadowPixel).Sum(), At(litPixel).Sum(), lit.Sum() / 20) << "no shadow without the light's";
}

TEST_F(WindowScenePassTest, TheShadowMapIsKeptUntilACasterOrTheLightChanges) {
    Camera& camera = AddCamera({0, 6, 6}, {0, 0, 0}, 2.5f);
    const glm::vec3 sun = glm::normalize(glm::vec3(0.2f, -1, 0.4f));
    DirectionalLight& light = AddLight(sun);
    AddBox("Ground", {0, -0.1f, 0}, {8, 0.2f, 8}, Colored(glm::vec3(0.6f)));
    MeshRenderer& box = AddBox("Box", {0, 1, 0}, glm::vec3(0.6f), Colored({0.2f, 0.4f, 0.9f}));
    // The same geometry as in the shadow test: the shadow's middle is at (0.2, 0, 0.4). Moving the
    // box by `aside` moves its shadow by as much, so the two pixels swap roles later on.
    const glm::vec3 under = glm::vec3(0, 1, 0) + sun * (1 / -sun.y);  // where the box's shadow falls
    const glm::vec3 aside{1.2f, 0, 0};
    const glm::vec2 shadowPixel = camera.ScreenPoint(under, size);
    const glm::vec2 asidePixel = camera.ScreenPoint(under + aside, size);

    Draw();
    EXPECT_TRUE(pass->LastFrame().shadowMapDrawn);
    // The brightness of unshaded ground, kept as the measure for the later frames, in which this
    // very pixel becomes shaded.
    const int lit = At(asidePixel).Sum();
    Draw();
    EXPECT_FALSE(pass->LastFrame().shadowMapDrawn) << "nothing changed";
    EXPECT_EQ(pass->LastFrame().shadowDrawCalls, 0);
    EXPECT_LT(At(shadowPixel).Sum(), lit * 3 / 4) << "the kept map still shadows the ground";

    // The box moves aside: so does its shadow.
    box.Owner().SetPosition(glm::vec3(0, 1, 0) + aside);
    Draw();
    EXPECT_TRUE(pass->LastFrame().shadowMapDrawn) << "a caster moved";
    EXPECT_LT(At(asidePixel).Sum(), lit * 3 / 4) << "the shadow is where the box is now";
    EXPECT_NEAR(At(shadowPixel).Sum(), lit, lit / 20) << "and gone from where it was";

    // The first Draw() settles whatever the previous step left changed and must keep the map.
    // Without it, a map drawn after apply() could be owed to the earlier change rather than to
    // this one. The steps build on each other, as nothing is undone in between.
    const auto redrawnAfter = [&](const char* change, const std::function<void()>& apply) {
        Draw();
        EXPECT_FALSE(pass->LastFrame().shadowMapDrawn) << "before: " << change;
        apply();
        Draw();
        EXPECT_TRUE(pass->LastFrame().shadowMapDrawn) << change;
    };
    // Dissolving takes parts out of the caster's surface, so its shadow changes although neither
    // its mesh nor its place does.
    redrawnAfter("a caster dissolves", [&] { box.GetMaterial().SetFloat(Material::DISSOLVE_AMOUNT, 0.3f); });
    redrawnAfter("the light turns", [&] {
        light.Owner().SetRotation(engine::render::LookRotation(glm::normalize(glm::vec3(-0.3f, -1, 0.2f))));
    });
    redrawnAfter("a caster appears", [&] {
        AddBox("Another", {-1, 1, 0}, glm::vec3(0.3f), Colored(glm::vec3(1)));
    });
}

TEST_F(WindowScenePassTest, WhatChangedIsDrawnAgainAsAWholeFrameDrawsIt) {
    for (const int samples : {1, 4}) {
        // A low sun: long shadows, which fall far from their casters on the screen.
        Camera& camera = AddCamera({0, 6, 6}, {0, 0, 0}, 2.5f);
        // A caster 1.2 high, like the tower, throws a shadow about 2.3 long here: 1.2 * 0.85 /
        // 0.45. A small move therefore changes pixels well away from the object itself, and those
        // have to be found and drawn again as well.
        AddLight(glm::normalize(glm::vec3(0.8f, -0.45f, 0.3f)));
        AddBox("Ground", {0, -0.1f, 0}, {8, 0.2f, 8}, Colored(glm::vec3(0.6f)));
        MeshRenderer& tower =
            AddBox("Tower", {-1.4f, 0.6f, 0}, {0.4f, 1.2f, 0.4f}, Colored({0.7f, 0.6f, 0.3f}));
        MeshRenderer& box = AddBox("Box", {0.9f, 0.3f, 0.2f}, glm::vec3(0.5f), Colored({0.2f, 0.4f, 0.9f}));
        AddBox("Steps", {0.2f, 0.15f, -0.8f}, {0.8f, 0.3f, 0.4f}, Colored({0.8f, 0.3f, 0.3f}));
        // A pole taller than the wall beside it: its shadow falls on the wall at the wall's own height.
        MeshRenderer& pole =
            AddBox("Pole", {-1.4f, 1, -1.2f}, {0.15f, 2, 0.15f}, Colored({0.3f, 0.3f, 0.8f}));
        // The pole is 2 high and the wall 1. From the pole to the wall's near face the light drops
        // by about 0.25, so the shadow covers the wall right up to its top edge.
        AddBox("Wall", {-0.9f, 0.5f, -1.2f}, {0.1f, 1, 1.2f}, Colored({0.9f, 0.9f, 0.8f}));
        struct Change {
            const char* what;
            std::function<void()> apply;
            bool everything;  ///< expected to draw the whole frame again
        };
        // Applied in this order to one scene, each on top of the ones before. The actions hold
        // references to the objects of this round, so the list must not outlive them. A new entry
        // should leave the objects in a state the later ones can work from.
        const std::vector<Change> changes{
            {"nothing", [] {}, false},
            {"the box moves",
             [&] {
                 box.Owner().SetPosition({1.1f, 0.3f, 0.5f});
             },
             false},
            {"the box turns", [&] { box.Owner().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); },
             false},
            {"its colour changes",
             [&] {
                 box.GetMaterial().SetBaseColor({0.9f, 0.8f, 0.1f, 1});
             },
             false},
            {"it dissolves", [&] { box.GetMaterial().SetFloat(Material::DISSOLVE_AMOUNT, 0.4f); }, false},
            {"it stops casting", [&] { box.SetCastsShadows(false); }, false},
            {"it goes", [&] { box.Owner().SetActive(false); }, false},
            {"it comes back, casting",
             [&] {
                 // Undoes the two steps before it, so that the box is there and casting again for
                 // the changes that follow.
                 box.Owner().SetActive(true);
                 box.SetCastsShadows(true);
             },
             false},
            {"the tower's shadow sweeps over the box and the steps",
             [&] {
                 // The shadow's tip moves from about x = 0.7 to 1.5, and the box now stands around
                 // x = 1.1. What has to be drawn again includes surfaces that did not change
                 // themselves.
                 tower.Owner().SetPosition({-0.6f, 0.6f, 0});
             },
             false},
            {"another box appears",
             [&] {
                 AddBox("Another", {-0.2f, 0.9f, 0.6f}, glm::vec3(0.3f), Colored(glm::vec3(1)));
             },
             false},
            {"the pole's shadow slides along the wall",
             [&] {
                 pole.Owner().SetPosition({-1.4f, 1, -1.0f});
             },
             false},
            {"the camera moves",
             [&] {
                 // Moving the view shifts the whole picture, so nothing of the last frame can be
                 // kept.
                 camera.Owner().SetPosition({0.1f, 6, 6});
             },
             true},
        };
        const engine::render::ScenePass::Settings settings{384, samples};
        // A new pass has no earlier frame to build on, so its first Draw() must cover everything.
        // That frame is the starting point the listed changes are measured against.
        pass = std::make_unique<engine::render::ScenePass>(settings);
        Draw();
        EXPECT_EQ(pass->LastFrame().redrawn, 1.0f) << "the first frame is drawn whole";
        for (const Change& change : changes) {
            change.apply();
            Draw();
            const engine::render::ScenePass::Stats kept = pass->LastFrame();
            // The reference is a pass made for this one comparison: having kept nothing, it must
            // draw the whole frame. It draws into the same drawable, which is why the frame under
            // test was read into `pixels` beforehand.
            engine::render::ScenePass whole(settings);
            ASSERT_TRUE(whole.Draw(GetScene(), size));
            const std::vector<std::uint8_t> expected = engine::render::UiRenderer::ReadPixels(size);
            int differing = 0;
            // Counts differing bytes, not pixels, and no tolerance is allowed: a region drawn
            // again must match a whole frame to the last bit, at its borders too.
            for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != expected[i];
            EXPECT_EQ(differing, 0) << samples << " samples, " << change.what;
            if (change.everything) {
                EXPECT_EQ(kept.redrawn, 1.0f) << change.what;
            } else {
                // A correct picture is not enough. Without this bound, a pass that drew everything
                // again each time would satisfy the comparison above.
                EXPECT_LT(kept.redrawn, 0.5f) << samples << " samples, " << change.what;
            }
            // Made into a std::string because comparing two char pointers would compare addresses,
            // not text.
            if (std::string(change.what) == "nothing") {
                EXPECT_EQ(kept.redrawn, 0.0f);
                EXPECT_EQ(kept.drawCalls, 0);
                EXPECT_FALSE(kept.shadowMapDrawn);
            }
            if (std::string(change.what) == "its colour changes") {
                EXPECT_FALSE(kept.shadowMapDrawn) << "a colour throws no other shadow";
            }
        }
        // Everything made in this round goes, including the box that one of the changes added, so
        // the next sample count starts from an empty scene and finds one object for each name.
        for (const char* name :
             {"Camera", "Sun", "Ground", "Tower", "Box", "Steps", "Pole", "Wall", "Another"})
            GetScene().DestroyImmediate(*GetScene().Find(name, true));
    }
}

TEST_F(WindowScenePassTest, WhatNoShadowCanReachLooksAsItDoesWithoutShadows) {
    // A caster at one end, and a tile at the other, far from its shadow.
    Camera& camera = AddCamera({0, 8, 6}, {0, 0, 0}, 3);
    // Almost straight down, so the shadow stays close beneath the caster around x = -1.2, while
    // the tile begins at x = 0.9.
    DirectionalLight& light = AddLight(glm::normalize(glm::vec3(0.1f, -1, 0.1f)));
    AddBox("Caster", {-1.2f, 0.5f, 0}, glm::vec3(0.5f), Colored(glm::vec3(0.8f)));
    // The tile does not cast, which leaves the box at the other end as the one caster in the
    // scene.
    AddBox("Tile", {1.2f, 0, 0}, {0.6f, 0.1f, 0.6f}, Colored({0.2f, 0.7f, 0.3f})).SetCastsShadows(false);
    // y = 0.05 is the tile's top face, half of its thickness of 0.1.
    const glm::vec2 tile = camera.ScreenPoint({1.2f, 0.05f, 0}, size);
    Draw();
    const Rgb shadowsOn = At(tile);
    light.SetCastsShadows(false);
    Draw();
    const Rgb shadowsOff = At(tile);
    EXPECT_GT(shadowsOn.g, 100) << "the tile is drawn";
    EXPECT_NEAR(shadowsOn.r, shadowsOff.r, 2);
    EXPECT_NEAR(shadowsOn.g, shadowsOff.g, 2);
    EXPECT_NEAR(shadowsOn.b, shadowsOff.b, 2);
}

TEST_F(WindowScenePassTest, TheSkyRunsFromTheHorizonAtTheBottomToItsTopColour) {
    Camera& camera = AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    const glm::vec3 top{0.1f, 0.3f, 0.8f}, horizon{0.9f, 0.6f, 0.3f};
    // Replaces the flat sky that AddCamera() set.
    camera.SetSky(top, horizon);
    Draw();
    // Down the middle column, at heights between the strip's rows too: the smooth gradient, shown.
    for (const float height : {0.02f, 0.2f, 0.45f, 0.5f, 0.7f, 0.93f, 0.98f}) {
        // The blend is a smoothstep in linear colour, and the square root turns it into the shown
        // value. At height 0.2, t = 0.04 * 2.6 = 0.104, red is 0.9 - 0.8 * 0.104 = 0.817, and it
        // shows as about 230.
        const float t = height * height * (3 - 2 * height);
        const glm::vec3 shown = glm::sqrt(glm::mix(horizon, top, t)) * 255.0f;
        // Height counts from the bottom and pixel rows from the top, hence 1 - height.
        const Rgb pixel = At({size.x / 2, (1 - height) * static_cast<float>(size.y)});
        EXPECT_NEAR(pixel.r, shown.r, 4) << height;
        EXPECT_NEAR(pixel.g, shown.g, 4) << height;
        EXPECT_NEAR(pixel.b, shown.b, 4) << height;
    }
}

TEST_F(WindowScenePassTest, DissolveEatsTheSurfaceFromWholeToGone) {
    AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    AddLight({0, -0.3f, -1});
    MeshRenderer& box = AddBox("Box", {0, 0, 0}, glm::vec3(1.6f), Colored({0.8f, 0.05f, 0.05f}));
    // The front face spans -0.8 to 0.8 both ways; look inside it.
    struct Case {
        float amount;
        float minShown, maxShown;  // fractions of the face still drawn
    };
    // With the amount at 0 the whole face must be there, at 1 none of it. Halfway the share may be
    // anything from 0.2 to 0.8, so the test does not depend on the exact pattern.
    for (const Case& test : {Case{0, 1, 1}, Case{0.5f, 0.2f, 0.8f}, Case{1, 0, 0}}) {
        box.GetMaterial().SetFloat(Material::DISSOLVE_AMOUNT, test.amount);
        Draw();
        int shown = 0, sky = 0, glowing = 0, all = 0;
        // Steps of 0.025 across 1.5 units give about 60 samples each way, some 3600 in all.
        // Stopping at 0.75 keeps them off the face's edges at 0.8.
        for (float y = -0.75f; y < 0.75f; y += 0.025f)
            for (float x = -0.75f; x < 0.75f; x += 0.025f) {
                const Rgb pixel = At(FrontPixel(x, y));
                // The glowing border is a bright orange. It needs a test of its own because its
                // green may be too strong for IsRed(): (230, 140, 40) is not red there, but it is
                // a rim.
                const bool rim = pixel.r > 200 && pixel.g > 90 && pixel.b < pixel.g;
                ++all;
                shown += IsRed(pixel) || rim;
                sky += IsSky(pixel);
                glowing += rim;
            }
        const float fraction = static_cast<float>(shown) / static_cast<float>(all);
        EXPECT_GE(fraction, test.minShown) << "amount " << test.amount;
        EXPECT_LE(fraction, test.maxShown) << "amount " << test.amount;
        // Each sample is counted as shown or as sky and not as both, so the sum reaches `all` just
        // when no pixel has some third colour.
        EXPECT_EQ(shown + sky, all) << "amount " << test.amount << ": the face or the sky, nothing else";
        if (test.amount == 0.5f)
            EXPECT_GT(glowing, all / 50) << "the border glows";
        else
            EXPECT_EQ(glowing, 0) << "amount " << test.amount;
    }
}

TEST_F(WindowScenePassTest, RenderersSharingAMeshAndAMaterialDrawInOneCall) {
    AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    const auto mesh = Mesh::Box(glm::vec3(0.3f));
    const auto red = Colored({0.8f, 0.05f, 0.05f});
    const auto green = Colored({0.05f, 0.8f, 0.05f});
    // Twelve reds in rows at y = -1.5, -0.9, -0.3 and 0.3, and three greens at y = 1.3, with
    // columns at x = -0.7, 0 and 0.7. The boxes are 0.3 wide, so none of them touch.
    std::vector<glm::vec3> reds, greens;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            reds.emplace_back(-0.7f + 0.7f * static_cast<float>(column),
                              -1.5f + 0.6f * static_cast<float>(row), 0);
    for (int column = 0; column < 3; ++column)
        greens.emplace_back(-0.7f + 0.7f * static_cast<float>(column), 1.3f, 0);
    for (const glm::vec3& at : reds) AddBox("Red", at, {}, red, mesh);
    for (const glm::vec3& at : greens) AddBox("Green", at, {}, green, mesh);
    // Shares the reds' mesh and material, so nothing but its place can keep it out of their draw.
    // The view is 2 units high from its middle and would have to be 15 times as wide as high to
    // reach x = 30.
    AddBox("Offscreen", {30, 0, 0}, {}, red, mesh);
    Draw();

    // One call for each pair of mesh and material: 12 red instances and 3 green ones, all from a
    // single mesh on the GPU.
    EXPECT_EQ(pass->LastFrame().drawCalls, 2);
    EXPECT_EQ(pass->LastFrame().instances, 15) << "the one outside the view is left out";
    EXPECT_EQ(pass->LastFrame().meshesOnGpu, 1);
    const Camera& camera = *Camera::Active(GetScene());
    for (const glm::vec3& at : reds)
        EXPECT_TRUE(IsRed(At(camera.ScreenPoint(at, size)))) << at.x << ", " << at.y;
    for (const glm::vec3& at : greens) {
        const Rgb pixel = At(camera.ScreenPoint(at, size));
        EXPECT_TRUE(pixel.g > 100 && pixel.g > 2 * pixel.r) << at.x << ", " << at.y;
    }
    // x = 0.35 is midway between two columns and y = 0 midway between two rows, 0.2 and 0.15 away
    // from the nearest boxes.
    EXPECT_TRUE(IsSky(At(camera.ScreenPoint({0.35f, 0, 0}, size)))) << "between the boxes";
}

TEST_F(WindowScenePassTest, TheUiDrawsOverTheSceneAndPaintsItsBackdropWithoutOne) {
    engine::Font font(engine::Font::FindFile());
    engine::render::UiRenderer ui(font);
    ui.SetBackground({0, 0, 1, 1}, {0, 0, 0, 1});
    // SetUp() switched the canvas off for the tests of the 3D pass alone.
    canvas->SetActive(true);
    AddImage("Panel", nullptr, {0, 0}, {1080, 400}).GetComponent<engine::ui::Image>()->SetColor({1, 1, 0, 1});
    AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    AddBox("Box", {0, 0, 0}, glm::vec3(1), Colored({0.8f, 0.05f, 0.05f}));

    // The pass is called directly instead of through Draw(), because the frame may be read back
    // only once the UI has been drawn on top.
    ASSERT_TRUE(pass->Draw(GetScene(), size));
    ui.Draw(GetScene(), size, engine::render::UiBackdrop::None);
    pixels = engine::render::UiRenderer::ReadPixels(size);
    // Turns canvas units into window pixels. (540, 200) is the middle of the panel, which is 1080
    // by 400 from the canvas's corner.
    const auto fit = engine::render::CanvasFit::Of(engine::ui::Canvas::DEFAULT_SIZE, glm::vec2(size));
    const Rgb panel = At(fit.ToWindow({540, 200}));
    EXPECT_TRUE(panel.r > 250 && panel.g > 250 && panel.b < 5) << "the panel";
    EXPECT_TRUE(IsRed(At(FrontPixel(0, 0)))) << "the box, under no graphic";
    EXPECT_TRUE(IsSky(At(FrontPixel(-0.9f, -1.5f)))) << "the sky, under no graphic";

    // Without a camera the pass draws nothing and the UI paints its canvas colour.
    GetScene().DestroyImmediate(*GetScene().Find("Camera"));
    // False tells the caller that no scene lies under the UI, and so which backdrop to ask for:
    // Opaque here, where None above kept the 3D picture.
    EXPECT_FALSE(pass->Draw(GetScene(), size));
    ui.Draw(GetScene(), size, engine::render::UiBackdrop::Opaque);
    pixels = engine::render::UiRenderer::ReadPixels(size);
    const Rgb backdrop = At(FrontPixel(0, 0));
    EXPECT_TRUE(backdrop.b > 250 && backdrop.r < 5 && backdrop.g < 5) << "the canvas colour";
}

TEST_F(WindowScenePassTest, AFrameIsWrittenAsAPngFile) {
    AddCamera({0, 0, 10}, {0, 0, 0}, 2);
    Draw();
    const auto dir = testing_support::MakeTempDir("word-duel-png");
    const std::string path = (dir / "frame.png").string();
    engine::render::WritePng(path, pixels, size);
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // The PNG signature takes 8 bytes and the header chunk 25: length 4, type 4, data 13, checksum
    // 4. The reads below all fall within these 33.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    // PNG stores its numbers with the highest byte first: 0, 0, 2, 128 reads as 2 * 256 + 128 =
    // 640. The header's data starts at byte 16 with the width, and the height follows at 20.
    const auto bigEndian = [&](std::size_t at) {
        return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    EXPECT_EQ(bigEndian(16), size.x);
    EXPECT_EQ(bigEndian(20), size.y);

    // The two refusals: a path whose folder does not exist, and a size that does not match the
    // pixels, as 10 by 10 would need 400 bytes.
    EXPECT_THROW(engine::render::WritePng((dir / "none" / "frame.png").string(), pixels, size),
                 engine::render::RenderError);
    EXPECT_THROW(engine::render::WritePng(path, pixels, {10, 10}), engine::render::RenderError);
    std::filesystem::remove_all(dir);
}

}  // namespace
