// The overlap-sphere query against each kind of shape, scaled, turned and on bodies; the layer
// matrix; and layers left out of the simulation.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/PhysicsTestSupport.h"

namespace enginetest {
namespace {

using engine::physics::BoxCollider;
using engine::physics::Collider;
using engine::physics::Constraints;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;
using engine::physics::SphereCollider;
using Names = std::vector<std::string>;

// Only the trigger Zone is put on this layer, so clearing bit 3 of a mask hides that one collider
// from a query.
constexpr int kZoneLayer = 3;

// The found names are compared as an ordered list, so they must stand in the order the query
// returns them, which for these shapes is the order SetUp creates them.
struct OverlapCase {
    std::string name;
    glm::vec3 center;
    float radius;
    std::uint32_t layerMask;
    Names found;
};

// Each case gets a fresh scene with one example of each situation, set far enough apart that a
// small sphere can reach just one of them.
class PhysicsOverlapTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Ball has a free body and nothing below it. With gravity on it would drop during the
        // steps between the two queries, and the second answer could differ from the first.
        world->SetGravity(glm::vec3(0));
        StaticBox("Cube", {0, 0, 0}, glm::vec3(1));
        // The scale doubles the unit box to span x from 9 to 11. A sphere of radius 0.2 at 11.1
        // reaches back to 10.9 and overlaps, while one at 11.3 stops at 11.1 and misses.
        StaticBox("Big", {10, 0, 0}, glm::vec3(1)).SetLocalScale(glm::vec3(2));
        engine::Object& ball = Thing("Ball", {0, 0, 5});
        ball.AddComponent<RigidBody>();
        ball.AddComponent<SphereCollider>(0.5f);
        engine::Object& zone = StaticBox("Zone", {0, 5, 0}, glm::vec3(1));
        zone.GetComponent<BoxCollider>()->SetTrigger(true);
        zone.GetComponent<BoxCollider>()->SetLayer(kZoneLayer);
        // The crate has a body but no collider of its own. Its only shape is on the child Arm, 2
        // units away, so a query at the crate's origin must come back empty.
        engine::Object& crate = Thing("Crate", {-10, 0, 0});
        crate.AddComponent<RigidBody>().SetConstraints(Constraints::FreezeAll);
        Thing("Arm", {-8, 0, 0}, &crate).AddComponent<BoxCollider>();
        // Turned 45 degrees about z, the box reaches about 0.707 along x instead of 0.5, so a
        // query at 0.65 finds it. The point 0.45 right and 0.45 up lies inside an unturned box but
        // about 0.14 outside this one.
        StaticBox("Turned", {0, -10, 0}, glm::vec3(1))
            .SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    }

    // Names come from the object that owns the collider, not the one that owns the body, so a hit
    // on the crate's shape reads "Arm". Order and repeats are kept as the query gave them.
    Names Overlap(const glm::vec3& center, float radius, std::uint32_t mask = PhysicsWorld::ALL_LAYERS) {
        Names names;
        for (Collider* collider : world->OverlapSphere(center, radius, mask))
            names.push_back(collider->Owner().Name());
        return names;
    }
};

// The first query runs before any step, so colliders must be findable as soon as they are added.
TEST_P(PhysicsOverlapTest, FindsTheCollidersTheSphereOverlaps) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(Overlap(c.center, c.radius, c.layerMask), c.found);
    Frames(3);  // the same after steps
    EXPECT_EQ(Overlap(c.center, c.radius, c.layerMask), c.found);
}

constexpr std::uint32_t kAll = PhysicsWorld::ALL_LAYERS;

// The face cases bracket the cube's side at x = 0.5: from 1.2, radius 0.75 reaches 0.45 and
// overlaps, while radius 0.65 reaches only 0.55 and does not.
INSTANTIATE_TEST_SUITE_P(
    Queries, PhysicsOverlapTest,
    ::testing::Values(
        OverlapCase{"ReachingAFace", {1.2f, 0, 0}, 0.75f, kAll, {"Cube"}},
        OverlapCase{"ShortOfAFace", {1.2f, 0, 0}, 0.65f, kAll, {}},
        OverlapCase{"ScaledBox", {11.1f, 0, 0}, 0.2f, kAll, {"Big"}},
        OverlapCase{"BeyondTheScaledBox", {11.3f, 0, 0}, 0.2f, kAll, {}},
        OverlapCase{"SphereOnABody", {0, 0, 5.7f}, 0.25f, kAll, {"Ball"}},
        OverlapCase{"Trigger", {0, 5, 0}, 0.1f, kAll, {"Zone"}},
        OverlapCase{"TriggerMaskedOut", {0, 5, 0}, 0.1f, kAll & ~(1u << kZoneLayer), {}},
        OverlapCase{"ColliderBelowABody", {-8, 0, 0}, 0.1f, kAll, {"Arm"}},
        OverlapCase{"NotTheBodysOwnPlace", {-10, 0, 0}, 0.1f, kAll, {}},
        OverlapCase{"TurnedCorner", {0.65f, -10, 0}, 0.02f, kAll, {"Turned"}},
        OverlapCase{"WhereAnUnturnedCornerWouldBe", {0.45f, -9.55f, 0}, 0.02f, kAll, {}},
        OverlapCase{"Everything", {0, 0, 0}, 100, kAll, {"Cube", "Big", "Ball", "Zone", "Arm", "Turned"}}),
    CaseName());

// No frame is run anywhere in this test, so each answer depends on the query itself picking up the
// latest move or disable.
TEST_F(PhysicsTest, TheQueryIsUpToDateBetweenSteps) {
    const auto names = [this](const glm::vec3& center) {
        Names found;
        for (Collider* collider : world->OverlapSphere(center, 0.1f))
            found.push_back(collider->Owner().Name());
        return found;
    };
    engine::Object& cube = StaticBox("Cube", {0, 0, 0}, glm::vec3(1));
    EXPECT_EQ(names({0, 0, 0}), Names{"Cube"});  // joined, no step yet
    cube.SetPosition({3, 0, 0});
    EXPECT_EQ(names({0, 0, 0}), Names{});
    EXPECT_EQ(names({3, 0, 0}), Names{"Cube"});
    cube.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(names({3, 0, 0}), Names{});
}

// If the chunks ignore each other, both unit boxes rest on the floor at 0.5. If they collide, the
// upper one stands on the lower at 1 + 0.5 = 1.5.
struct LayerCase {
    std::string name;
    bool chunksIgnoreEachOther;
    float upperRestingHeight;
};

class PhysicsLayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTest, ChunksOnAnIgnoredLayerPassThroughEachOtherButLandOnTheFloor) {
    constexpr int kChunks = 8;
    const LayerCase& c = GetParam();
    // The layer is paired with itself, and the flag is passed in both cases, so false states
    // outright that the chunks collide. The pair with layer 0 must stay unaffected or the chunks
    // would miss the floor.
    world->IgnoreLayerCollision(kChunks, kChunks, c.chunksIgnoreEachOther);
    EXPECT_EQ(world->GetIgnoreLayerCollision(kChunks, kChunks), c.chunksIgnoreEachOther);
    EXPECT_FALSE(world->GetIgnoreLayerCollision(kChunks, 0));
    Floor();
    engine::Object& lower = Box("Lower", {0, 1, 0});
    engine::Object& upper = Box("Upper", {0, 3, 0});
    lower.GetComponent<BoxCollider>()->SetLayer(kChunks);
    upper.GetComponent<BoxCollider>()->SetLayer(kChunks);

    Frames(180);
    EXPECT_NEAR(lower.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(upper.Position().y, c.upperRestingHeight, 0.02f);
    const Names lines = journal.Take();
    // Height alone would not show a brief touch on the way down, so the journal is searched for
    // one as well.
    const bool touched =
        std::find(lines.begin(), lines.end(), "Upper.OnCollisionEnter(Lower)") != lines.end();
    EXPECT_EQ(touched, !c.chunksIgnoreEachOther);
}

INSTANTIATE_TEST_SUITE_P(Matrix, PhysicsLayerTest,
                         ::testing::Values(LayerCase{"Ignored", true, 0.5f},
                                           LayerCase{"Colliding", false, 1.5f}),
                         CaseName());

// Both boxes hang on a single body, one unit either side of its origin, so layer filtering has to
// work per collider rather than per body.
TEST_F(PhysicsTest, EachColliderOfABodyKeepsToItsOwnLayer) {
    constexpr int kSolid = 8, kGhost = 9;
    world->IgnoreLayerCollision(kGhost, 0);  // the floor's layer
    Floor();
    engine::Object& dumbbell = Thing("Dumbbell", {0, 1, 0});
    dumbbell.AddComponent<RigidBody>();
    engine::Object& solid = Thing("Solid", {-1, 1, 0}, &dumbbell);
    solid.AddComponent<BoxCollider>().SetLayer(kSolid);
    engine::Object& ghost = Thing("Ghost", {1, 1, 0}, &dumbbell);
    ghost.AddComponent<BoxCollider>().SetLayer(kGhost);

    Frames(240);
    // The solid end stands on the floor; the ghost end, unheld, sinks through it and tips the body over.
    EXPECT_LT(ghost.Position().y, -0.5f);
    EXPECT_GT(solid.Position().y, 0.4f);
    // A contact is logged with both the hearer's and the other's name, so searching for "Ghost"
    // anywhere in the line catches either side.
    for (const std::string& line : journal.Take()) EXPECT_EQ(line.find("Ghost"), std::string::npos) << line;
}

TEST_F(PhysicsTest, ALayerLeftOutOfTheSimulationStaysPut) {
    constexpr int kDebris = 8;
    world->SetSimulateLayer(kDebris, false);
    EXPECT_FALSE(world->SimulatesLayer(kDebris));
    Floor();
    engine::Object& chunk = Box("Chunk", {0, 3, 0});
    chunk.GetComponent<BoxCollider>()->SetLayer(kDebris);
    engine::Object& box = Box("Box", {3, 3, 0});
    // The delay runs on while the chunk's layer is not simulated: it still exists after 60 + 30
    // frames (1.5 s) and is gone after 60 more (2.5 s).
    GetScene().Destroy(chunk, 2);

    Frames(60);
    EXPECT_EQ(chunk.Position(), glm::vec3(0, 3, 0));
    EXPECT_TRUE(Body(chunk).IsSleeping());
    // A layer left out of the simulation is also left out of queries, even with the sphere at the
    // chunk's centre and the default mask.
    EXPECT_EQ(world->OverlapSphere({0, 3, 0}, 0.1f), std::vector<Collider*>{});
    // The box on an ordinary layer is the control: it has landed, so the chunk hung still while
    // the world was being stepped.
    EXPECT_NEAR(box.Position().y, 0.5f, 0.05f);

    // Turning the layer back on must also set the sleeping chunk moving. Half a second of free
    // fall is about 1.2 units, which takes it from 3 to well below 2.5.
    world->SetSimulateLayer(kDebris, true);
    Frames(30);
    EXPECT_LT(chunk.Position().y, 2.5f);
    Frames(60);
    EXPECT_EQ(GetScene().Find("Chunk"), nullptr);  // destroyed on time, as ever
}

}  // namespace
}  // namespace enginetest
