// Objects in the hierarchy: finding by name and path, re-parenting with the world or the local
// transform kept, templates instantiated at a place, and component look-ups below an object.

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

// A component that carries only a number, so that look-ups can be compared as lists of ids.
class Marker : public engine::Component {
public:
    explicit Marker(int value) : Component(false), id(value) {}
    int id;
};

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    // Each axis may differ by less than 1e-4. The tolerance is absolute, which suits the small
    // coordinates used here, and a NaN on any axis fails, since it compares as not less.
    if (glm::all(glm::lessThan(glm::abs(actual - expected), glm::vec3(1e-4f))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Near(const glm::quat& actual, const glm::quat& expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // limit allows a difference of about half a degree.
    if (std::abs(glm::dot(actual, expected)) > 1 - 1e-5f)  // q and -q are the same rotation
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

// Turns +x to +y, so a point (x, y) becomes (-y, x). The expected positions below follow from
// that.
const glm::quat kQuarterTurnZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

/// A parent moved, turned a quarter about z and doubled in size.
class EngineObjectTest : public EngineTest {
protected:
    // The base set-up runs first, before the scene is used. With these settings a local point (x,
    // y, z) under the parent ends up at (10 - 2y, 2x, 2z) in the world. The parent is also the
    // scene's first root, on which the look-up tests depend.
    void SetUp() override {
        EngineTest::SetUp();
        parent = &GetScene().CreateObject("Parent");
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalRotation(kQuarterTurnZ);
        parent->SetLocalScale({2, 2, 2});
    }
    engine::Object* parent = nullptr;
};

TEST_F(EngineObjectTest, ReparentingKeepsTheWorldOrTheLocalTransform) {
    engine::Object& kept = GetScene().CreateObject("Kept");
    kept.SetPosition({1, 2, 3});
    // Keeping the world place means working out a new local one by undoing the parent's move, turn
    // and scale: (1, 2, 3) becomes (-9, 2, 3), then (2, 9, 3), then (1, 4.5, 1.5).
    kept.SetParent(parent, true);
    EXPECT_TRUE(Near(kept.Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(kept.Rotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(kept.Parent(), parent);

    engine::Object& local = GetScene().CreateObject("Local");
    local.SetLocalPosition({1, 0, 0});
    // Here the local numbers stay and the world place changes instead.
    local.SetParent(parent, false);
    EXPECT_TRUE(Near(local.LocalPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(local.Position(), {10, 2, 0}));  // turned to +y, doubled
    EXPECT_TRUE(Near(local.Rotation(), kQuarterTurnZ));

    // Detaching with the world kept has to fold the former parent's move into the object's own
    // local transform.
    local.SetParent(nullptr, true);
    EXPECT_TRUE(Near(local.Position(), {10, 2, 0}));
    EXPECT_EQ(local.Parent(), nullptr);
    // An object that leaves its parent is placed after the existing roots.
    EXPECT_EQ(GetScene().Roots().back(), &local);
}

TEST_F(EngineObjectTest, PuttingAnObjectUnderItselfStopsNamingBoth) {
    engine::Object& child = GetScene().CreateObject("Child", parent);
    engine::Object& grandchild = GetScene().CreateObject("Grandchild", &child);
    // The cycle is two levels deep, so the check has to follow the whole chain above the new
    // parent and not just its direct parent. The death runs in a child process, which leaves this
    // process's hierarchy untouched for the statements that follow.
    EXPECT_DEATH(parent->SetParent(&grandchild),
                 "fatal: cannot put 'Parent' under 'Grandchild', which is below it");
    EXPECT_DEATH(parent->SetParent(parent), "fatal: cannot put 'Parent' under itself");
    grandchild.SetParent(parent);  // sideways and up are fine
    EXPECT_EQ(grandchild.Parent(), parent);
}

// World transforms are cached; every change above an object must reach it, read at once in the
// middle of a frame as well as after the frame's transform phase.
TEST_F(EngineObjectTest, WorldTransformFollowsEveryChangeAbove) {
    engine::Scene& scene = GetScene();
    engine::Object& child = scene.CreateObject("Child", parent);
    child.SetLocalPosition({1, 0, 0});
    engine::Object& leaf = scene.CreateObject("Leaf", &child);
    leaf.SetLocalPosition({0, 1, 0});
    engine::Object& sibling = scene.CreateObject("Sibling", &child);
    EXPECT_TRUE(Near(leaf.Position(), {8, 2, 0}));  // (1, 1) turned a quarter, doubled, moved by 10

    // The changes build on each other: each starts from the state the last one left, so reordering
    // them would alter the expected values. Each is also applied twice in a row and must give the
    // same result both times.
    struct Change {
        const char* what;
        std::function<void()> apply;
        glm::vec3 leafPosition;
        glm::quat leafRotation;
    };
    // The glm constructor takes w first, so this is the identity.
    const glm::quat none(1, 0, 0, 0);
    const std::vector<Change> changes{
        {"parent moved",
         [&] {
             // The leaf's offset under the parent, (1, 1) turned and doubled, is (-2, 2); adding
             // (0, 5) gives (-2, 7).
             parent->SetLocalPosition({0, 5, 0});
         },
         {-2, 7, 0},
         kQuarterTurnZ},
        {"parent turned back", [&] { parent->SetLocalRotation(none); }, {2, 7, 0}, none},
        {"parent shrunk",
         [&] {
             // Without turn or scale the offset is plainly (1, 1), so the leaf is at (1, 6).
             parent->SetLocalScale({1, 1, 1});
         },
         {1, 6, 0},
         none},
        {"child turned", [&] { child.SetLocalRotation(kQuarterTurnZ); }, {0, 5, 0}, kQuarterTurnZ},
        {"a sibling read first, then the parent moved",
         [&] {
             (void)sibling.Position();
             // The read before this brings the sibling and the child above it up to date; the move
             // must still reach the leaf under that same child.
             parent->SetPosition({0, 0, 0});
         },
         {0, 0, 0},
         kQuarterTurnZ},
        {"child moved to the root, keeping the world",
         [&] { child.SetParent(nullptr); },
         {0, 0, 0},
         kQuarterTurnZ},
        {"the old parent moved, which is no longer above",
         [&] {
             // The leaf must stay put: a parent that still counted the child as its own would drag
             // it along.
             parent->SetLocalPosition({50, 0, 0});
         },
         {0, 0, 0},
         kQuarterTurnZ},
        {"child put back under the parent, keeping the local transform",
         [&] { child.SetParent(parent, false); },
         {50, 0, 0},
         kQuarterTurnZ},
    };
    for (const Change& change : changes) {
        // The first round reads straight after the change, so the world transform has to be worked
        // out on demand.
        change.apply();
        EXPECT_TRUE(Near(leaf.Position(), change.leafPosition)) << change.what << ", read at once";
        EXPECT_TRUE(Near(leaf.Rotation(), change.leafRotation)) << change.what << ", read at once";
        change.apply();  // again, and left unread until the frame has run
        Step();
        // Asked before any read of the leaf, because reading would itself bring the transform up
        // to date and hide a frame phase that skipped it.
        EXPECT_TRUE(leaf.TransformIsCurrent()) << change.what;
        EXPECT_TRUE(sibling.TransformIsCurrent()) << change.what;
        EXPECT_TRUE(Near(leaf.Position(), change.leafPosition)) << change.what << ", after a frame";
    }
}

TEST_F(EngineObjectTest, TransformPhaseWorksOutWhatNobodyRead) {
    engine::Scene& scene = GetScene();
    engine::Object& child = scene.CreateObject("Child", parent);
    engine::Object& other = scene.CreateObject("Other", &child);
    engine::Object& read = scene.CreateObject("Read", &child);
    Step();
    // Changes only the parent, yet the whole subtree has to count as out of date from here on.
    parent->SetLocalPosition({0, 0, 0});
    for (const engine::Object* object : {parent, &child, &other, &read})
        EXPECT_FALSE(object->TransformIsCurrent());
    (void)read.Position();  // works out the chain above, not the sibling
    EXPECT_TRUE(child.TransformIsCurrent());
    // A read refreshes just the path from the object up to its root. The sibling stays stale until
    // someone reads it or the frame runs.
    EXPECT_FALSE(other.TransformIsCurrent());
    Step();
    for (const engine::Object* object : {parent, &child, &other, &read})
        EXPECT_TRUE(object->TransformIsCurrent());
}

TEST_F(EngineObjectTest, InstantiatePlacesTheCopyInTheWorldOrKeepsTheTemplateLayout) {
    // The function builds a new tree in the scene it is given, on each instantiation, and returns
    // the root that is then placed.
    const engine::Template crate{"Crate", [](engine::Scene& s) -> engine::Object& {
                                     engine::Object& root = s.CreateObject("Crate");
                                     root.SetLocalPosition({0, 5, 0});
                                     s.CreateObject("Lid", &root).SetLocalPosition({0, 1, 0});
                                     return root;
                                 }};
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // Position and rotation are in world terms although there is a parent, and they replace the
    // root's own (0, 5, 0). Under this parent (4, 4, 4) works out as the local point (2, 3, 2).
    engine::Object& placed = GetScene().Instantiate(crate, parent, {4, 4, 4}, turn);
    EXPECT_EQ(placed.Parent(), parent);
    EXPECT_TRUE(Near(placed.Position(), {4, 4, 4}));
    EXPECT_TRUE(Near(placed.Rotation(), turn));

    // Without a place, the template's numbers are taken as local to the parent. Its world position
    // is then (10 - 2 * 5, 0, 0), the origin.
    engine::Object& laidOut = GetScene().Instantiate(crate, parent);
    EXPECT_TRUE(Near(laidOut.LocalPosition(), {0, 5, 0}));
    EXPECT_TRUE(Near(laidOut.FindChild("Lid")->LocalPosition(), {0, 1, 0}));
    // Each copy has its own lid; nothing is shared between instances.
    EXPECT_NE(laidOut.FindChild("Lid"), placed.FindChild("Lid"));
    // Counts direct children only, so the two lids are not included.
    EXPECT_EQ(parent->ChildCount(), 2u);
}

TEST_F(EngineObjectTest, FindingByNameAndPath) {
    engine::Scene& scene = GetScene();
    engine::Object& ui = scene.CreateObject("UI");
    engine::Object& menu = scene.CreateObject("Menu", &ui);
    engine::Object& play = scene.CreateObject("Play", &menu);
    engine::Object& hidden = scene.CreateObject("Hidden", &ui);
    engine::Object& inHidden = scene.CreateObject("Deep", &hidden);
    hidden.SetActive(false);
    // Made last, but first in hierarchy order: the parent is the first root.
    engine::Object& early = scene.CreateObject("Play", parent);

    // The path is relative: it starts with a child's name and does not repeat "UI".
    EXPECT_EQ(ui.FindPath("Menu/Play"), &play);
    // An empty path has no steps to take, so it gives the starting object.
    EXPECT_EQ(ui.FindPath(""), &ui);
    EXPECT_EQ(ui.FindPath("Menu/Nothing"), nullptr);
    // Each step looks at direct children only, so a grandchild is not found by its bare name.
    EXPECT_EQ(ui.FindPath("Play"), nullptr);
    EXPECT_EQ(ui.FindPath("Hidden/Deep"), &inHidden);  // paths see inactive objects

    // With two objects of the same name, the hierarchy order decides and not the order of
    // creation.
    EXPECT_EQ(scene.Find("Play"), &early);
    // Deep was never switched off itself; its inactive parent is enough to hide it from a
    // scene-wide search.
    EXPECT_EQ(scene.Find("Deep"), nullptr);
    EXPECT_EQ(scene.Find("Deep", true), &inHidden);
    scene.Destroy(early);
    // No frame has run since the call above, so a destroyed object must drop out of searches at
    // once.
    EXPECT_EQ(scene.Find("Play"), &play);
    EXPECT_EQ(play.Tag(), "Untagged");
}

TEST_F(EngineObjectTest, ComponentLookUpsBelowAnObject) {
    engine::Scene& scene = GetScene();
    // The tree is Parent 1, holding Off 2 with Below 4 under it, and then On 3; Other 5 is a
    // separate root.
    parent->AddComponent<Marker>(1);
    engine::Object& off = scene.CreateObject("Off", parent);
    off.AddComponent<Marker>(2);
    engine::Object& on = scene.CreateObject("On", parent);
    on.AddComponent<Marker>(3);
    scene.CreateObject("Below", &off).AddComponent<Marker>(4);
    scene.CreateObject("Other").AddComponent<Marker>(5);
    off.SetActive(false);

    const auto ids = [](const std::vector<Marker*>& markers) {
        std::vector<int> found;
        for (const Marker* marker : markers) found.push_back(marker->id);
        return found;
    };
    // The search starts with the object's own components, hence the 1. Switching Off inactive also
    // removes Below, which is under it.
    EXPECT_EQ(ids(parent->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 3}));
    // The order is depth first: 4 sits below 2 and so comes before 3, although it was added later.
    EXPECT_EQ(ids(parent->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(ids(scene.FindComponents<Marker>()), (std::vector<int>{1, 3, 5}));
    // The starting object gets no exception: if it is inactive itself, nothing is found unless
    // inactive ones are asked for.
    EXPECT_EQ(off.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off.GetComponentInChildren<Marker>(true)->id, 2);
    EXPECT_EQ(on.GetComponent<Marker>()->id, 3);
    EXPECT_EQ(on.GetComponent<Probe>(), nullptr);
}

// Look-ups by type remember per class whether it is a T; they must answer as dynamic_cast does,
// the first time and every time after, for subclasses, base classes and interfaces alike.
class Shape : public engine::Component {
public:
    Shape() : Component(false) {}
};
class Circle : public Shape {};
// An interface unrelated to Component, so getting from a component to it takes a cast across the
// class hierarchy.
class Named {
public:
    virtual ~Named() = default;
};
// With two bases, the Named part and the Component part of one object can have different
// addresses. Remembering that the type matches is therefore not enough: the pointer must be
// adjusted as well.
class Label final : public Named, public engine::Component {};

TEST_F(EngineObjectTest, TypeLookUpsAnswerAsADynamicCastWould) {
    engine::Scene& scene = GetScene();
    engine::Object& shape = scene.CreateObject("Shape");
    Shape& plain = shape.AddComponent<Shape>();
    engine::Object& circle = scene.CreateObject("Circle");
    circle.AddComponent<Marker>(7);
    Circle& disc = circle.AddComponent<Circle>();
    engine::Object& label = scene.CreateObject("Label");
    Label& named = label.AddComponent<Label>();

    // The second pass repeats the same questions, so answers remembered in the first are used, the
    // negative ones included.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first look-up" : "remembered");
        EXPECT_EQ(shape.GetComponent<Shape>(), &plain);
        EXPECT_EQ(shape.GetComponent<Circle>(), nullptr);
        // The marker was added first and must be passed over; the subclass then answers for its
        // base.
        EXPECT_EQ(circle.GetComponent<Shape>(), &disc);
        EXPECT_EQ(circle.GetComponent<Circle>(), &disc);
        EXPECT_EQ(circle.GetComponent<Marker>()->id, 7);
        // Every component matches its base class, so the first in the list wins.
        EXPECT_EQ(circle.GetComponent<engine::Component>(), circle.Components()[0].get());
        // The static_cast gives the address of the Named part, which is what the look-up has to
        // return.
        EXPECT_EQ(label.GetComponent<Named>(), static_cast<Named*>(&named));
        EXPECT_EQ(label.GetComponent<Label>(), &named);
        EXPECT_EQ(label.GetComponent<Shape>(), nullptr);
        EXPECT_EQ(shape.GetComponent<Named>(), nullptr);
        // A search by base class also returns subclasses, in the order of the objects in the
        // scene.
        EXPECT_EQ(scene.FindComponents<Shape>(), (std::vector<Shape*>{&plain, &disc}));
    }
}

}  // namespace
}  // namespace enginetest
