// Rigid bodies in a real scene: constraints, frozen bodies, time scale, sleeping worlds that are not
// stepped, kinematic bodies, explosions, and the same results from the same scene.

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/PhysicsTestSupport.h"

namespace enginetest {
namespace {

using engine::physics::BoxCollider;
using engine::physics::Constraints;
using engine::physics::ForceMode;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;

struct ConstraintCase {
    std::string name;
    Constraints constraints;
    glm::bvec3 positionHeld;  ///< world axes along which the body must not move
    glm::bvec3 spinHeld;      ///< world axes about which it must not turn
};

class PhysicsConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(PhysicsConstraintTest, FrozenAxesDoNotMoveAndTheOthersDo) {
    const ConstraintCase& c = GetParam();
    engine::Object& box = Box("Box", {0, 5, 0});
    RigidBody& body = Body(box);
    body.SetConstraints(c.constraints);
    body.SetVelocity({1, 2, 3});
    body.SetAngularVelocity({0, 2, 3});
    const glm::vec3 start = box.Position();

    Frames(30);
    const glm::vec3 moved = box.Position() - start;
    for (int axis = 0; axis < 3; ++axis) {
        if (c.positionHeld[axis]) {
            EXPECT_NEAR(moved[axis], 0, 1e-5f) << "position axis " << axis;
        } else {
            EXPECT_GT(std::abs(moved[axis]), 0.1f) << "position axis " << axis;
        }
        if (c.spinHeld[axis]) {
            EXPECT_EQ(body.AngularVelocity()[axis], 0) << "rotation axis " << axis;
        }
    }
    // Turning about y alone (z frozen, x never set) leaves the rotation about y alone.
    const glm::quat rotation = box.Rotation();
    if (c.spinHeld.z && !c.spinHeld.y) {
        EXPECT_NEAR(rotation.x, 0, 1e-4f);
        EXPECT_NEAR(rotation.z, 0, 1e-4f);
        EXPECT_GT(std::abs(rotation.y), 0.1f);
    }
    if (c.spinHeld.x && c.spinHeld.y && c.spinHeld.z) {
        EXPECT_NEAR(std::abs(rotation.w), 1, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, PhysicsConstraintTest,
    ::testing::Values(ConstraintCase{"None", Constraints::None, {false, false, false}, {false, false, false}},
                      ConstraintCase{"PositionX", Constraints::FreezePositionX, {true, false, false}, {}},
                      ConstraintCase{"PositionY", Constraints::FreezePositionY, {false, true, false}, {}},
                      ConstraintCase{"PositionXZ",
                                     Constraints::FreezePositionX | Constraints::FreezePositionZ,
                                     {true, false, true},
                                     {}},
                      ConstraintCase{"Position", Constraints::FreezePosition, {true, true, true}, {}},
                      ConstraintCase{"RotationZ", Constraints::FreezeRotationZ, {}, {false, false, true}},
                      ConstraintCase{"Rotation", Constraints::FreezeRotation, {}, {true, true, true}},
                      ConstraintCase{"All", Constraints::FreezeAll, {true, true, true}, {true, true, true}}),
    CaseName());

TEST_F(PhysicsTest, AnAllFrozenBodyStaysWhereItsObjectIsUntilUnfrozen) {
    Floor();
    engine::Object& part = Box("Part", {0, 5, 0});
    Body(part).SetConstraints(Constraints::FreezeAll);
    Frames(60);
    EXPECT_EQ(part.Position(), glm::vec3(0, 5, 0));
    EXPECT_TRUE(Body(part).IsSleeping());

    // An animation moves it; unfrozen, it falls from where it was put, at rest.
    part.SetPosition({2, 4, 0});
    Frames(10);
    EXPECT_EQ(part.Position(), glm::vec3(2, 4, 0));
    Body(part).SetConstraints(Constraints::None);
    EXPECT_EQ(Body(part).Velocity(), glm::vec3(0));
    Frames(30);
    EXPECT_LT(part.Position().y, 3.0f);
    EXPECT_NEAR(part.Position().x, 2, 1e-4f);
}

TEST_F(PhysicsTest, AFrozenBodyIsAnObstacleThatOthersLandOn) {
    Floor();
    engine::Object& shelf = Box("Shelf", {0, 2, 0}, {2, 0.5f, 2});
    Body(shelf).SetConstraints(Constraints::FreezeAll);
    engine::Object& box = Box("Box", {0, 4, 0});
    Frames(120);
    EXPECT_NEAR(box.Position().y, 2.75f, 0.02f);
    EXPECT_EQ(shelf.Position(), glm::vec3(0, 2, 0));
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"Shelf.OnCollisionEnter(Box)", "Box.OnCollisionEnter(Shelf)"}));
}

TEST_F(PhysicsTest, ACharacterStandsOnItsMainBodyAndFallsApartWhenItsPartsAreFreed) {
    constexpr int kCharacter = 10, kParts = 11;
    world->IgnoreLayerCollision(kCharacter, kParts);  // the parts sit inside the main box
    Floor();
    engine::Object& root = Thing("Character", {0, 3, 0});
    RigidBody& main = root.AddComponent<RigidBody>();
    main.SetConstraints(Constraints::FreezeRotationZ);
    BoxCollider& outline = root.AddComponent<BoxCollider>(glm::vec3(0.6f, 1.6f, 0.6f));
    outline.SetLayer(kCharacter);
    engine::Object& head = Thing("Head", {0, 3.6f, 0}, &root);
    engine::Object& legs = Thing("Legs", {0, 2.7f, 0}, &root);
    head.AddComponent<engine::physics::SphereCollider>(0.2f).SetLayer(kParts);
    legs.AddComponent<BoxCollider>(glm::vec3(0.4f, 0.6f, 0.4f)).SetLayer(kParts);
    for (engine::Object* part : {&head, &legs})
        part->AddComponent<RigidBody>().SetConstraints(Constraints::FreezeAll);

    // Standing: the main box lands; the frozen parts ride along below it.
    Frames(120);
    EXPECT_NEAR(root.Position().y, 0.8f, 0.02f);
    EXPECT_NEAR(head.Position().y, 1.4f, 0.02f);
    EXPECT_NEAR(legs.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"Floor.OnCollisionEnter(Character)",
                                                        "Character.OnCollisionEnter(Floor)"}));

    // The lose: the main collider goes and the parts are freed. The main body, now without a shape,
    // falls away for ever; each part, though below it, lands and stays where physics put it, asleep
    // or not.
    outline.SetEnabled(false);
    for (engine::Object* part : {&head, &legs}) Body(*part).SetConstraints(Constraints::None);
    main.SetConstraints(Constraints::None);
    ASSERT_TRUE(RunUntilAsleep(legs));
    float furthest = 0;  // from the floor, frame by frame, while the main body falls on
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        furthest = std::max(furthest, std::abs(legs.Position().y - 0.3f));
    }
    EXPECT_LT(furthest, 0.02f);
    EXPECT_LT(root.Position().y, -20);
    EXPECT_NEAR(head.Position().y, 0.8f, 0.02f);  // on the legs: parts still collide with each other
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheWorld) {
    engine::Object& box = Box("Box", {0, 10, 0});
    Frames(10);
    const glm::vec3 falling = box.Position();
    const std::int64_t steps = world->SimulatedSteps();
    EXPECT_LT(falling.y, 10);

    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(box.Position(), falling);
    EXPECT_EQ(world->SimulatedSteps(), steps);

    engine::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_LT(box.Position().y, falling.y);
}

TEST_F(PhysicsTest, AWorldAtRestIsNotSteppedUntilSomethingMoves) {
    Floor();
    engine::Object& box = Box("Box", {0, 1, 0});
    engine::Object& part = Box("Part", {5, 3, 0});
    Body(part).SetConstraints(Constraints::FreezeAll);
    ASSERT_TRUE(RunUntilAsleep(box));
    const glm::vec3 resting = box.Position();
    const std::int64_t simulated = world->SimulatedSteps();
    const std::int64_t skipped = world->SkippedSteps();

    Frames(60);
    EXPECT_EQ(world->SimulatedSteps(), simulated);
    EXPECT_EQ(world->SkippedSteps(), skipped + 60);
    EXPECT_EQ(box.Position(), resting);

    // A frozen part moved by its animation wakes nothing.
    part.SetPosition({5, 2, 0});
    Frames(10);
    EXPECT_EQ(world->SimulatedSteps(), simulated);

    // A push wakes the world at its next step.
    Body(box).AddForce({0, 5, 0}, ForceMode::Impulse);
    EXPECT_FALSE(Body(box).IsSleeping());
    Frames(1);
    EXPECT_EQ(world->SimulatedSteps(), simulated + 1);
    EXPECT_GT(box.Position().y, resting.y);
}

TEST_F(PhysicsTest, MovingASleepingBodysObjectPutsTheBodyThere) {
    Floor();
    engine::Object& box = Box("Box", {0, 1, 0});
    ASSERT_TRUE(RunUntilAsleep(box));
    box.SetPosition({3, 4, 0});
    Frames(1);
    EXPECT_FALSE(Body(box).IsSleeping());
    EXPECT_NEAR(box.Position().x, 3, 1e-4f);
    EXPECT_LT(box.Position().y, 4);
    Frames(120);
    EXPECT_NEAR(box.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.Position().x, 3, 0.01f);
}

TEST_F(PhysicsTest, AKinematicBodyMovedByItsObjectPushesASleepingBody) {
    Floor();
    engine::Object& box = Box("Box", {0, 0.5f, 0});
    ASSERT_TRUE(RunUntilAsleep(box));
    engine::Object& paddle = Box("Paddle", {-2, 0.5f, 0}, {0.5f, 1, 2});
    Body(paddle).SetKinematic(true);
    for (int i = 0; i < 60; ++i) {
        paddle.SetPosition(paddle.Position() + glm::vec3(2.0f / 60, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(paddle.Position().x, 0, 1e-4f);  // kinematic: where its object was put
    EXPECT_GT(box.Position().x, 0.6f);           // pushed ahead of it
}

TEST_F(PhysicsTest, AnExplosionPushesNearBodiesAwayAndUpAndLeavesFarOnesAlone) {
    world->SetGravity(glm::vec3(0));
    const float half = 0.25f;
    engine::Object& nearBox = Box("Near", {1, 0, 0}, glm::vec3(2 * half));
    engine::Object& midBox = Box("Mid", {-3, 0, 0}, glm::vec3(2 * half));
    engine::Object& farBox = Box("Far", {0, 0, 6}, glm::vec3(2 * half));
    Frames(1);

    const float force = 600, radius = 5, upwards = 1;
    for (engine::Object* box : {&nearBox, &midBox, &farBox})
        Body(*box).AddExplosionForce(force, glm::vec3(0), radius, upwards);
    Frames(1);

    // The push over one step: force × (1 − distance to the box's nearest point / radius) × step, per kg.
    const glm::vec3 nearVelocity = Body(nearBox).Velocity();
    EXPECT_NEAR(glm::length(nearVelocity), force * (1 - (1 - half) / radius) * kStep, 0.5f);
    EXPECT_GT(nearVelocity.x, 0);
    EXPECT_GT(nearVelocity.y, 0);
    // Pointing from 1 below the explosion to the box's centre.
    EXPECT_NEAR(nearVelocity.y / nearVelocity.x, upwards / 1, 1e-3f);
    const glm::vec3 midVelocity = Body(midBox).Velocity();
    EXPECT_NEAR(glm::length(midVelocity), force * (1 - (3 - half) / radius) * kStep, 0.5f);
    EXPECT_LT(midVelocity.x, 0);
    EXPECT_GT(midVelocity.y, 0);
    EXPECT_EQ(Body(farBox).Velocity(), glm::vec3(0));
}

/// A pile of boxes dropped on the floor, each turned a little, the lowest moved by `nudge` along x;
/// their positions after `frames`.
std::vector<glm::vec3> DropPile(int frames, float nudge = 0) {
    engine::Scene scene;
    scene.MakeActive();
    scene.AddSystem<PhysicsWorld>();
    scene.CreateObject("Floor").AddComponent<BoxCollider>(glm::vec3(40, 1, 40));
    scene.Find("Floor")->SetPosition({0, -0.5f, 0});
    std::vector<engine::Object*> boxes;
    for (int i = 0; i < 12; ++i) {
        engine::Object& box = scene.CreateObject("Box" + std::to_string(i));
        box.SetPosition({0.3f * (i % 3) + (i == 0 ? nudge : 0), 1 + 1.1f * i, 0.2f * (i % 4)});
        box.SetRotation(glm::angleAxis(0.1f * i, glm::normalize(glm::vec3(1, 2, 3))));
        box.AddComponent<RigidBody>();
        box.AddComponent<BoxCollider>();
        boxes.push_back(&box);
    }
    for (int i = 0; i < frames; ++i) scene.Step(kStep);
    std::vector<glm::vec3> positions;
    for (const engine::Object* box : boxes) positions.push_back(box->Position());
    return positions;
}

TEST(PhysicsDeterminismTest, TheSameSceneGivesTheSamePositions) {
    engine::ResetProcessState();
    const std::vector<glm::vec3> first = DropPile(240);
    const std::vector<glm::vec3> second = DropPile(240);
    engine::ResetProcessState();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, DropPile(240, 0.01f));  // a small change shows: the comparison can tell
    engine::ResetProcessState();
}

}  // namespace
}  // namespace enginetest
