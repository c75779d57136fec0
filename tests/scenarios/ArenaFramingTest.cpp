// The arena as the camera shows it on a portrait phone: in each of the camera rig's three views both
// characters stand on screen below the hearts and above the hint, on bases above the word row, so
// that neither the hint, the word row nor the keyboard covers them; and the two face each other. On
// every other screen shape, from 21:9 to 9:21, both characters and both bases are wholly in view.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <tuple>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/controllers/CharacterController.h"
#include "game/scene/ArenaScene.h"
#include "game/utils/CameraSizeAdjuster.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using engine::Object;
using engine::render::Camera;
using engine::render::Screen;
using engine::ui::Rect;
using tarvel::Characters::CharacterAnimator;
using tarvel::Controllers::CharacterController;
using tarvel::SceneSetup::ArenaPlaces;
using testing_support::GameFixture;
using testing_support::PackOptions;

/// A base as its model has it: the plinth's square, 1.26 wide, up to the pedestal's top.
constexpr float BASE_HALF_WIDTH = 0.63f;

// Each test gets a running game with one word, "level", and two landing blocks. The helpers turn
// world boxes into pixel rectangles, so meshes, bases and canvas elements can be compared
// directly. Pixel y grows downward: a smaller y is higher on the screen.
class ArenaFramingTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame(PackOptions(DataDir(), "English", {"level"}));
        // The blocks must exist before a test presses play, because the characters drop from above
        // and need something tagged "Base" to land on when the views are measured.
        for (const glm::vec3& base : {ArenaPlaces::PLAYER_BASE, ArenaPlaces::ENEMY_BASE}) {
            Object& pedestal = Session().Scene().CreateObject("TestPedestal");
            pedestal.SetTag("Base");
            // The position is the centre of a box 0.2 high, so 0.1 below PEDESTAL_TOP puts its
            // upper face exactly at PEDESTAL_TOP.
            pedestal.SetPosition(base + glm::vec3(0, ArenaPlaces::PEDESTAL_TOP - 0.1f, 0));
            pedestal.AddComponent<engine::physics::BoxCollider>(glm::vec3(0.56f, 0.2f, 0.56f));
        }
    }

    Rect Canvas(const std::string& name) {
        Object* object = Session().Scene().Find(name);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A missing object is recorded as a failure and the caller carries on with a
        // default Rect. An object that is found must carry a RectTransform.
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<engine::ui::RectTransform>()->WorldRect() : Rect{};
    }

    /// The screen rectangle of a world box.
    static Rect OnScreen(const Camera& camera, const glm::mat4& toWorld, const glm::vec3& min,
                         const glm::vec3& max) {
        // Starts inside out, min at the largest float and max at the lowest, so the first
        // projected corner sets both ends.
        Rect rect{glm::vec2(std::numeric_limits<float>::max()),
                  glm::vec2(std::numeric_limits<float>::lowest())};
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the index choose the x, y and z ends: corner 5 is binary 101 and
            // gives max.x, min.y, max.z. All eight are projected because a turned camera or mesh
            // can make any of them the outermost on screen.
            const glm::vec3 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                                  (corner & 4) ? max.z : min.z);
            const glm::vec2 pixel =
                camera.ScreenPoint(glm::vec3(toWorld * glm::vec4(local, 1.0f)), Screen::Size());
            rect.min = glm::min(rect.min, pixel);
            rect.max = glm::max(rect.max, pixel);
        }
        return rect;
    }
    // The smallest rectangle holding both. An inside-out rectangle, as the helpers start from,
    // leaves the other one unchanged.
    static Rect Union(const Rect& a, const Rect& b) {
        return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
    }

    /// Where a character's meshes show.
    static Rect CharacterOnScreen(const Camera& camera, CharacterAnimator& character) {
        Rect rect{glm::vec2(std::numeric_limits<float>::max()),
                  glm::vec2(std::numeric_limits<float>::lowest())};
        // Works from each mesh's bounding box, not its vertices, so the result can be a little
        // larger than the visible figure but never smaller.
        for (auto* renderer : character.Owner().GetComponentsInChildren<engine::render::MeshRenderer>())
            rect = Union(rect, OnScreen(camera, renderer->Owner().LocalToWorld(),
                                        renderer->GetMesh()->BoundsMin(), renderer->GetMesh()->BoundsMax()));
        return rect;
    }

    /// Both sides on screen: each character between the hearts and the hint, its base above the word row.
    void ExpectFramed(const std::string& view) {
        SCOPED_TRACE(view);
        const Camera* camera = Camera::Active(Session().Scene());
        // Leaves only this helper when it fails; the calling test goes on to its next view.
        ASSERT_NE(camera, nullptr);
        // With y growing downward, max.y is the lower edge of the hearts, while min.y is the upper
        // edge of the hint and of the word row.
        const float hearts = Canvas("HeartsPanel").max.y;
        const float hint = Canvas("Hint").min.y;
        const float wordRow = Canvas("WordProgress").min.y;
        const struct {
            const char* side;
            CharacterAnimator& character;
            glm::vec3 base;
        } sides[] = {{"player", *CharacterController::Instance()->_playerAnimator, ArenaPlaces::PLAYER_BASE},
                     {"opponent", *CharacterController::Instance()->_enemyAnimator, ArenaPlaces::ENEMY_BASE}};
        for (const auto& side : sides) {
            SCOPED_TRACE(side.side);
            const Rect figure = CharacterOnScreen(*camera, side.character);
            // The corners are already world positions, hence the identity matrix. The box reaches
            // BASE_HALF_WIDTH to each side in x and z, and from the base's origin up to
            // PEDESTAL_TOP.
            const Rect base =
                OnScreen(*camera, glm::mat4(1.0f), side.base - glm::vec3(BASE_HALF_WIDTH, 0, BASE_HALF_WIDTH),
                         side.base + glm::vec3(BASE_HALF_WIDTH, ArenaPlaces::PEDESTAL_TOP, BASE_HALF_WIDTH));
            EXPECT_GT(figure.min.y, hearts) << "the character under the hearts";
            EXPECT_LT(figure.max.y, hint) << "the character above the hint";
            // Only the figure is held to the hint; the base may reach further down, as far as the
            // word row.
            EXPECT_LT(base.max.y, wordRow) << "its base above the word row";
            const Rect whole = Union(figure, base);
            EXPECT_GT(whole.min.x, 0.0f);
            EXPECT_LT(whole.max.x, static_cast<float>(Screen::Width()));
            // On a screen 1920 pixels high the figure has to be taller than 172.8 pixels.
            EXPECT_GT(figure.Size().y, 0.09f * static_cast<float>(Screen::Height())) << "big enough to read";
        }
    }
};

TEST_F(ArenaFramingTest, BothSidesStandBetweenTheHeartsAndTheHintInEveryView) {
    Script("click PlayButton\nwait 4.4");  // both landed; the camera still takes in the whole arena
    ExpectFramed("overview");
    // Brings the clock to 5.6 s after the click, 0.1 s after the swing that runs from 4.5 to 5.5.
    Script("wait 1.2");  // "Camera_player" at 4.5 s, a one-second swing
    ASSERT_EQ(Lines("trigger", "Camera_player").size(), 1u);
    ExpectFramed("the player's side");
    // The press comes at 6.5 s. "level" has no q, so it is a miss and hands the turn over. The
    // camera trigger follows at about 8.0 s, and the wait ends about 1.1 s after it.
    Script("wait 0.9\npress q\nwait 2.6");  // the turn passes; "Player_enemy" 1.5 s later
    ASSERT_EQ(Lines("trigger", "Player_enemy").size(), 1u);
    ExpectFramed("the opponent's side");
}

TEST_F(ArenaFramingTest, BothSidesAreWhollyInViewOnEveryScreenShape) {
    const struct {
        const char* shape;
        glm::ivec2 size;
    } shapes[] = {{"21:9", {2520, 1080}}, {"16:9", {1920, 1080}}, {"4:3", {1440, 1080}},
                  {"3:4", {1080, 1440}},  {"9:16", {1080, 1920}}, {"9:21", {1080, 2520}}};
    constexpr float SETTLE = 0.05f;  // a few frames for the camera to follow the new shape
    // Game time that one call of measure uses up: six shapes at 0.05 s make 0.3 s. The later waits
    // are shortened by it.
    const float measuring = SETTLE * static_cast<float>(std::size(shapes));
    // The screen size is shared static state, so measure puts this value back after its last shape
    // and the script continues on the original screen.
    const glm::ivec2 shipped = Screen::Size();
    const auto measure = [&](const std::string& view) {
        SCOPED_TRACE(view);
        for (const auto& s : shapes) {
            SCOPED_TRACE(s.shape);
            Screen::SetSize(s.size);
            Script("wait " + std::to_string(SETTLE));
            const Camera* camera = Camera::Active(Session().Scene());
            ASSERT_NE(camera, nullptr);
            // The three landscape shapes skip this check and are held only to the screen edges
            // below.
            if (s.size.y > s.size.x) {
                // A portrait screen keeps the size that keeps the arena's width: framing never
                // changes it there.
                const auto* adjuster = camera->Owner().GetComponent<tarvel::Utils::CameraSizeAdjuster>();
                ASSERT_NE(adjuster, nullptr);
                EXPECT_NEAR(camera->OrthographicSize(),
                            adjuster->AspectRatio() * adjuster->squareScreenCameraSize, 1e-5f);
            }
            // The animators are read from the controller again for every shape. Both tuples must
            // deduce to the same type, as a braced list has a single element type.
            for (const auto& [side, animator, base] :
                 {std::tuple{"player", CharacterController::Instance()->_playerAnimator,
                             ArenaPlaces::PLAYER_BASE},
                  std::tuple{"opponent", CharacterController::Instance()->_enemyAnimator,
                             ArenaPlaces::ENEMY_BASE}}) {
                SCOPED_TRACE(side);
                const Rect whole = Union(
                    CharacterOnScreen(*camera, *animator),
                    OnScreen(*camera, glm::mat4(1.0f), base - glm::vec3(BASE_HALF_WIDTH, 0, BASE_HALF_WIDTH),
                             base + glm::vec3(BASE_HALF_WIDTH, ArenaPlaces::PEDESTAL_TOP, BASE_HALF_WIDTH)));
                // Unlike ExpectFramed, this ignores the hearts, hint and word row, and touching
                // the screen's edge still passes.
                EXPECT_GE(whole.min.x, 0.0f);
                EXPECT_GE(whole.min.y, 0.0f);
                EXPECT_LE(whole.max.x, static_cast<float>(s.size.x));
                EXPECT_LE(whole.max.y, static_cast<float>(s.size.y));
            }
        }
        Screen::SetSize(shipped);
    };
    Script("click PlayButton\nwait 4.4");
    measure("overview");
    // Measuring has moved the clock from 4.4 to 4.7 s, so the wait is 1.2 - 0.3 = 0.9 s and ends
    // at 5.6 s, as in the test above.
    Script("wait " + std::to_string(1.2f - measuring));
    ASSERT_EQ(Lines("trigger", "Camera_player").size(), 1u);
    measure("the player's side");
    // Likewise 0.9 - 0.3 = 0.6 s, which keeps the press at 6.5 s.
    Script("wait " + std::to_string(0.9f - measuring) + "\npress q\nwait 2.6");
    ASSERT_EQ(Lines("trigger", "Player_enemy").size(), 1u);
    measure("the opponent's side");
}

TEST_F(ArenaFramingTest, TheTwoFaceEachOtherTurnedTowardTheCamera) {
    Script("click PlayButton\nwait 4.4");
    const Camera* camera = Camera::Active(Session().Scene());
    ASSERT_NE(camera, nullptr);
    // The camera's own +Z axis in world space, taken as pointing from the scene back to the
    // viewer.
    const glm::vec3 towardCamera = camera->Owner().Rotation() * glm::vec3(0, 0, 1);
    CharacterAnimator& player = *CharacterController::Instance()->_playerAnimator;
    CharacterAnimator& enemy = *CharacterController::Instance()->_enemyAnimator;
    const glm::vec3 playerFacing = player.Owner().Rotation() * glm::vec3(0, 0, 1);  // models face +Z
    const glm::vec3 enemyFacing = enemy.Owner().Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 playerToEnemy = glm::normalize(enemy.Owner().Position() - player.Owner().Position());
    // All these vectors have length one, so each dot product is the cosine of an angle. Above 0.5
    // means the player looks less than 60 degrees away from the opponent.
    EXPECT_GT(glm::dot(playerFacing, playerToEnemy), 0.5f);
    // The same limit with the direction reversed, from the opponent to the player.
    EXPECT_GT(glm::dot(enemyFacing, -playerToEnemy), 0.5f);
    // Above 0.2 allows up to about 78 degrees from the camera, which rules out a pure profile or a
    // turned back.
    EXPECT_GT(glm::dot(playerFacing, towardCamera), 0.2f) << "the faces show";
    EXPECT_GT(glm::dot(enemyFacing, towardCamera), 0.2f);
}

}  // namespace
