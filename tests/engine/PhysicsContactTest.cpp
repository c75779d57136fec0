// Bodies falling onto the floor through a real scene: where each shape comes to rest, which objects
// hear of a contact and when, triggers that touch without pushing, and objects that go mid-contact.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/PhysicsTestSupport.h"

namespace enginetest {
namespace {

using engine::physics::Axis;
using engine::physics::BoxCollider;
using engine::physics::CapsuleCollider;
using engine::physics::ConvexHullCollider;
using engine::physics::RigidBody;
using engine::physics::SphereCollider;
using Lines = std::vector<std::string>;

struct RestCase {
    std::string name;
    std::function<void(engine::Object&)> addCollider;
    glm::vec3 scale;
    float restingHeight;  ///< of the object's origin above the floor
    /// How far it may end up from under where it fell: a capsule landing on its side touches at one
    /// end first, and slides along its axis.
    float drift = 0.01f;
};

std::vector<glm::vec3> CubeCorners(float half) {
    std::vector<glm::vec3> corners;
    for (float x : {-half, half})
        for (float y : {-half, half})
            for (float z : {-half, half}) corners.emplace_back(x, y, z);
    return corners;
}

class PhysicsRestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(PhysicsRestTest, AShapeFallsOntoTheFloorAndComesToRestOnIt) {
    const RestCase& shape = GetParam();
    Floor();
    engine::Object& body = Thing("Body", {0, 3, 0});
    body.SetLocalScale(shape.scale);
    body.AddComponent<RigidBody>();
    shape.addCollider(body);

    Frames(30);  // 0.5 s: still in the air, having fallen g t² / 2
    EXPECT_NEAR(body.Position().y, 3 - 9.81f * 0.25f / 2, 0.05f);
    EXPECT_TRUE(journal.Take().empty());

    Frames(150);
    EXPECT_NEAR(body.Position().y, shape.restingHeight, 0.02f);
    EXPECT_NEAR(body.Position().x, 0, shape.drift);
    EXPECT_NEAR(body.Position().z, 0, 0.01f);
    EXPECT_LT(glm::length(Body(body).Velocity()), 0.05f);
    EXPECT_EQ(journal.Take(), (Lines{"Floor.OnCollisionEnter(Body)", "Body.OnCollisionEnter(Floor)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRestTest,
    ::testing::Values(
        RestCase{"Box", [](engine::Object& o) { o.AddComponent<BoxCollider>(); }, glm::vec3(1), 0.5f},
        RestCase{"ScaledBox", [](engine::Object& o) { o.AddComponent<BoxCollider>(); }, {1, 2, 1}, 1.0f},
        RestCase{
            "BoxOffCentre",
            [](engine::Object& o) { o.AddComponent<BoxCollider>(glm::vec3(1), glm::vec3(0, -0.25f, 0)); },
            glm::vec3(1), 0.75f},
        RestCase{"Sphere", [](engine::Object& o) { o.AddComponent<SphereCollider>(0.5f); }, glm::vec3(1),
                 0.5f},
        RestCase{"ScaledSphere", [](engine::Object& o) { o.AddComponent<SphereCollider>(0.5f); },
                 glm::vec3(3), 1.5f},
        RestCase{"UprightCapsule", [](engine::Object& o) { o.AddComponent<CapsuleCollider>(0.25f, 1.0f); },
                 glm::vec3(1), 0.5f},
        RestCase{"LyingCapsule",
                 [](engine::Object& o) { o.AddComponent<CapsuleCollider>(0.25f, 1.0f, Axis::X); },
                 glm::vec3(1), 0.25f, 0.3f},
        RestCase{"ConvexHull",
                 [](engine::Object& o) { o.AddComponent<ConvexHullCollider>(CubeCorners(0.5f)); },
                 glm::vec3(1), 0.5f + ConvexHullCollider::CONVEX_MARGIN}),
    CaseName());

TEST_F(PhysicsTest, ABoxOnTheFloorHearsOfItOnceAndOfItsEndWhenTheFloorGoes) {
    engine::Object& floor = Floor();
    engine::Object& box = Box("Box", {0, 1, 0});
    ASSERT_TRUE(RunUntilAsleep(box));
    EXPECT_EQ(journal.Take(), (Lines{"Floor.OnCollisionEnter(Box)", "Box.OnCollisionEnter(Floor)"}));

    // Taking the floor's collider away ends the contact, wakes the sleeping box and lets it fall.
    floor.GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(journal.Take(), (Lines{"Floor.OnCollisionExit(Box)", "Box.OnCollisionExit(Floor)"}));
    EXPECT_LT(box.Position().y, 0);
}

TEST_F(PhysicsTest, ABodyReportsThroughTheObjectsOfItsCollidersAndItsOwn) {
    Floor();
    engine::Object& crate = Thing("Crate", {0, 2, 0});
    crate.AddComponent<RigidBody>();
    engine::Object& lid = Thing("Lid", {0, 2, 0}, &crate);
    lid.SetLocalPosition({0, -0.25f, 0});
    lid.AddComponent<BoxCollider>(glm::vec3(1, 0.5f, 1));

    Frames(120);
    // The lid's box sits 0.25 below the crate's origin: the crate rests 0.5 above the floor, as one.
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(lid.LocalPosition().y, -0.25f, 1e-5f);
    EXPECT_EQ(lid.GetComponent<BoxCollider>()->AttachedRigidBody(), crate.GetComponent<RigidBody>());
    Lines lines = journal.Take();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Lines{"Crate.OnCollisionEnter(Floor)", "Floor.OnCollisionEnter(Crate)",
                            "Floor.OnCollisionEnter(Lid)", "Lid.OnCollisionEnter(Floor)"}));
}

TEST_F(PhysicsTest, ATriggerReportsWithoutPushing) {
    Floor();
    engine::Object& zone = StaticBox("Zone", {0, 2, 0}, glm::vec3(2));
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    engine::Object& ball = Thing("Ball", {0, 5, 0});
    ball.AddComponent<RigidBody>();
    ball.AddComponent<SphereCollider>(0.25f);

    Frames(60);  // 1 s: 4.9 m of fall, through the zone (y 1 to 3) and onto the floor
    EXPECT_EQ(journal.Take(), (Lines{"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)",
                                     "Zone.OnTriggerExit(Ball)", "Ball.OnTriggerExit(Zone)",
                                     "Floor.OnCollisionEnter(Ball)", "Ball.OnCollisionEnter(Floor)"}));
    Frames(60);
    EXPECT_NEAR(ball.Position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, AStaticTriggerTouchingTheStaticFloorReportsIt) {
    Floor();
    engine::Object& layer = StaticBox("Layer", {3, 0.4f, 0}, glm::vec3(1));  // 0.1 into the floor
    layer.GetComponent<BoxCollider>()->SetTrigger(true);
    StaticBox("Apart", {0, 3, 0}, glm::vec3(1)).GetComponent<BoxCollider>()->SetTrigger(true);
    Frames(2);
    EXPECT_EQ(journal.Take(), (Lines{"Floor.OnTriggerEnter(Layer)", "Layer.OnTriggerEnter(Floor)"}));

    // Moved out of the floor: taken where it is at the next step the world runs.
    layer.SetPosition({3, 2, 0});
    Box("Waker", {-5, 1, 0});
    Frames(2);
    EXPECT_EQ(journal.Take(), (Lines{"Floor.OnTriggerExit(Layer)", "Layer.OnTriggerExit(Floor)"}));
}

enum class Removal { DestroyOther, DestroyOtherAtOnce, DestroySelf };

class PhysicsDestroyTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(PhysicsDestroyTest, AnObjectDestroyedMidContactHearsNothingMore) {
    Floor();
    engine::Object& ledge = StaticBox("Ledge", {0, 1, 0}, {2, 0.2f, 2});
    engine::Object& box = Box("Box", {0, 2, 0});
    const Removal removal = GetParam();
    box.GetComponent<ContactLog>()->onContact = [&](engine::Object& other) {
        if (other.Name() != "Ledge")
            return;
        if (removal == Removal::DestroyOther)
            GetScene().Destroy(other);
        else if (removal == Removal::DestroyOtherAtOnce)
            GetScene().DestroyImmediate(other);
        else
            GetScene().Destroy(box);
    };
    (void)ledge;

    Frames(120);
    if (removal == Removal::DestroySelf) {
        EXPECT_EQ(GetScene().Find("Box"), nullptr);
        // Told first, the ledge heard of the contact; the box, gone, of nothing after its own.
        EXPECT_EQ(journal.Take(), (Lines{"Ledge.OnCollisionEnter(Box)", "Box.OnCollisionEnter(Ledge)"}));
    } else {
        EXPECT_EQ(GetScene().Find("Ledge"), nullptr);
        EXPECT_NEAR(box.Position().y, 0.5f, 0.02f);  // fell on to the floor
        // No end of the contact with the ledge, for either.
        EXPECT_EQ(journal.Take(), (Lines{"Ledge.OnCollisionEnter(Box)", "Box.OnCollisionEnter(Ledge)",
                                         "Floor.OnCollisionEnter(Box)", "Box.OnCollisionEnter(Floor)"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Removals, PhysicsDestroyTest,
                         ::testing::Values(Removal::DestroyOther, Removal::DestroyOtherAtOnce,
                                           Removal::DestroySelf),
                         [](const auto& removal) {
                             switch (removal.param) {
                                 case Removal::DestroyOther:
                                     return std::string("DestroyOther");
                                 case Removal::DestroyOtherAtOnce:
                                     return std::string("DestroyOtherAtOnce");
                                 case Removal::DestroySelf:
                                     return std::string("DestroySelf");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace enginetest
