// Shared collision shapes: which colliders share one, that the parts of a body sharing a shape are
// still told apart (queries, contacts), that a base built again makes no new shapes, and that the
// unused ones go while those in use stay.

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/PhysicsTestSupport.h"

namespace enginetest {
namespace {

using engine::physics::Axis;
using engine::physics::BoxCollider;
using engine::physics::CapsuleCollider;
using engine::physics::Collider;
using engine::physics::ConvexHullCollider;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;
using engine::physics::SphereCollider;
using Names = std::vector<std::string>;

using AddCollider = std::function<void(engine::Object&)>;

AddCollider Box(const glm::vec3& size, int layer = 0) {
    return [size, layer](engine::Object& object) { object.AddComponent<BoxCollider>(size).SetLayer(layer); };
}
AddCollider Scaled(const glm::vec3& scale, AddCollider add) {
    return [scale, add](engine::Object& object) {
        object.SetLocalScale(scale);
        add(object);
    };
}
AddCollider Hull(float half) {
    return [half](engine::Object& object) {
        std::vector<glm::vec3> corners;
        for (float x : {-half, half})
            for (float y : {-half, half})
                for (float z : {-half, half}) corners.emplace_back(x, y, z);
        object.AddComponent<ConvexHullCollider>(corners);
    };
}
AddCollider Capsule(Axis axis) {
    return [axis](engine::Object& object) { object.AddComponent<CapsuleCollider>(0.25f, 1.0f, axis); };
}
AddCollider Sphere(float radius) {
    return [radius](engine::Object& object) { object.AddComponent<SphereCollider>(radius); };
}

struct ShareCase {
    std::string name;
    AddCollider first, second;
    bool share;
};

class PhysicsShapeShareTest : public PhysicsTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(PhysicsShapeShareTest, CollidersOfOneKindSizeAndLayerShareAShape) {
    const ShareCase& c = GetParam();
    // One on a body, one static: a body's part and a collider of its own draw on the same shapes.
    engine::Object& body = Thing("Body", {0, 0, 0});
    body.AddComponent<RigidBody>().SetUseGravity(false);
    c.first(body);
    c.second(Thing("Static", {5, 0, 0}));
    Frames(1);
    EXPECT_EQ(world->ShapesKept(), c.share ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapeShareTest,
    ::testing::Values(ShareCase{"SameBox", Box({1, 2, 3}), Box({1, 2, 3}), true},
                      ShareCase{"OtherSize", Box({1, 2, 3}), Box({1, 2, 3.01f}), false},
                      ShareCase{"SameSizeByScale", Box({2, 2, 2}), Scaled({2, 1, 1}, Box({1, 2, 2})), true},
                      ShareCase{"ScaledLarger", Box({1, 1, 1}), Scaled(glm::vec3(2), Box({1, 1, 1})), false},
                      ShareCase{"OtherLayer", Box({1, 1, 1}), Box({1, 1, 1}, 8), false},
                      ShareCase{"BoxAndHullOfOneSize", Box({1, 1, 1}), Hull(0.5f), false},
                      ShareCase{"SameHull", Hull(0.5f), Hull(0.5f), true},
                      ShareCase{"OtherHull", Hull(0.5f), Hull(0.4f), false},
                      ShareCase{"SameSphere", Sphere(0.5f), Sphere(0.5f), true},
                      ShareCase{"CapsulesAlongOtherAxes", Capsule(Axis::X), Capsule(Axis::Y), false}),
    CaseName());

TEST_F(PhysicsTest, PartsOfABodyThatShareAShapeAreStillToldApart) {
    Floor();
    // Two equal boxes at the ends of one body, the body tipped so that the left end lands first.
    engine::Object& dumbbell = Thing("Dumbbell", {0, 1.5f, 0});
    dumbbell.AddComponent<RigidBody>();
    Thing("Left", {-1, 1, 0}, &dumbbell).AddComponent<BoxCollider>(glm::vec3(0.5f));
    Thing("Right", {1, 2, 0}, &dumbbell).AddComponent<BoxCollider>(glm::vec3(0.5f));
    const auto overlap = [this](const glm::vec3& center) {
        Names names;
        for (Collider* collider : world->OverlapSphere(center, 0.1f))
            names.push_back(collider->Owner().Name());
        return names;
    };
    EXPECT_EQ(overlap({-1, 1, 0}), Names{"Left"});
    EXPECT_EQ(overlap({1, 2, 0}), Names{"Right"});
    EXPECT_EQ(world->ShapesKept(), 2u) << "the floor's, and the one of both ends";

    for (int i = 0; i < 60 && journal.Lines().empty(); ++i) Frames(1);
    EXPECT_EQ(journal.Take(), (Names{"Floor.OnCollisionEnter(Left)", "Left.OnCollisionEnter(Floor)",
                                     "Floor.OnCollisionEnter(Dumbbell)", "Dumbbell.OnCollisionEnter(Floor)"}))
        << "the left end lands, not the right";
}

/// A small base: rings of blocks, a block of every size, like the layers the game rebuilds.
engine::Object& BuildTower(engine::Scene& scene) {
    engine::Object& tower = scene.CreateObject("Tower");
    for (int ring = 0; ring < 4; ++ring)
        for (int block = 0; block < 6; ++block) {
            engine::Object& object = scene.CreateObject("Block", &tower);
            object.SetLocalPosition({block - 2.5f, 0.2f + 0.4f * ring, 0});
            object.AddComponent<BoxCollider>(glm::vec3(0.9f + 0.01f * block, 0.4f, 0.9f));
        }
    return tower;
}

TEST_F(PhysicsTest, ABaseBuiltAgainMakesNoNewShapes) {
    engine::Object* tower = &BuildTower(GetScene());
    Frames(1);
    const std::size_t made = world->ShapesKept();
    EXPECT_EQ(made, 6u);
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        GetScene().Destroy(*tower);
        Frames(1);
        tower = &BuildTower(GetScene());
        Frames(1);
        EXPECT_EQ(world->ShapesKept(), made);
    }
    // The blocks are solid as before: a box dropped on the rebuilt tower rests on its top.
    engine::Object& box = Box("Box", {0.5f, 3, 0}, glm::vec3(0.5f));
    Frames(120);
    EXPECT_NEAR(box.Position().y, 1.6f + 0.25f, 0.02f);
}

TEST_F(PhysicsTest, UnusedShapesGoOnceManyMoreWereMadeAndShapesInUseStay) {
    Floor();
    engine::Object& resting = Box("Resting", {0, 0.25f, 0}, glm::vec3(0.5f));
    Frames(1);
    // Batches of debris of sizes never seen again, each batch gone before the next comes.
    constexpr int kBatch = 256;
    for (int batch = 0; batch < 3 * static_cast<int>(PhysicsWorld::UNUSED_SHAPES_KEPT) / kBatch; ++batch) {
        std::vector<engine::Object*> debris;
        for (int i = 0; i < kBatch; ++i)
            debris.push_back(&StaticBox("Debris", {0, -10, 0},
                                        glm::vec3(0.1f + 0.0001f * static_cast<float>(batch * kBatch + i))));
        Frames(1);
        for (engine::Object* piece : debris) GetScene().Destroy(*piece);
        Frames(1);
        EXPECT_LE(world->ShapesKept(), PhysicsWorld::UNUSED_SHAPES_KEPT + kBatch + 2) << "batch " << batch;
    }
    // The shapes in use were kept: the box still rests on the floor, and a box of its size adds none.
    const std::size_t kept = world->ShapesKept();
    Box("Another", {3, 0.25f, 0}, glm::vec3(0.5f));
    Frames(30);
    EXPECT_EQ(world->ShapesKept(), kept);
    EXPECT_NEAR(resting.Position().y, 0.25f, 0.01f);
}

}  // namespace
}  // namespace enginetest
