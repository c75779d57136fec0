// Component hooks: Awake after the build, OnEnable/OnDisable following activity through the
// hierarchy, Start before the first Update (next frame for components made during a frame), Update in
// creation order, OnDestroy.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Template.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

/// Holds a reference that its builder sets after adding it; Awake records what it saw.
class Linked : public engine::Component {
public:
    // Empty until the builder assigns it, which happens after AddComponent, so an Awake run inside
    // AddComponent would read null here.
    engine::Weak<engine::Object> target;
    // Null both before Awake and when Awake found no target, so a test needs the flag below to
    // tell the two apart.
    engine::Object* seenInAwake = nullptr;
    bool awoke = false;

protected:
    void Awake() override {
        awoke = true;
        seenInAwake = target.Get();
    }
};

using EngineLifecycleTest = EngineTest;

// Linked is added while its target is still unset, and the target is assigned last. Only an Awake
// held back to the end of Build can record B; one run inside AddComponent would record null.
TEST_F(EngineLifecycleTest, BuildDefersAwakeUntilEveryReferenceIsSet) {
    engine::Scene& scene = GetScene();
    Linked* linked = nullptr;
    engine::Object* other = nullptr;
    scene.Build([&] {
        engine::Object& a = scene.CreateObject("A");
        linked = &a.AddComponent<Linked>();
        a.AddComponent<Probe>(journal, "a");
        other = &scene.CreateObject("B");
        other->AddComponent<Probe>(journal, "b");
        linked->target = other;  // set after AddComponent, as a builder does
        // These two checks must sit inside the builder: once Build returns, everything has woken
        // and an early Awake could no longer be told from a deferred one.
        EXPECT_FALSE(linked->awoke);
        EXPECT_TRUE(journal.Lines().empty());
    });
    EXPECT_TRUE(linked->awoke);
    EXPECT_EQ(linked->seenInAwake, other);
    // Each component gets Awake and OnEnable as a pair before the next one wakes; the Awakes are
    // not all run first. Linked writes nothing to the journal.
    EXPECT_EQ(journal.Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// Instantiate alone must defer waking, with no Build call around it. The template adds Linked
// before Partner even exists, so an immediate Awake would record null.
TEST_F(EngineLifecycleTest, InstantiateDefersAwakeUntilTheTemplateIsBuilt) {
    engine::Scene& scene = GetScene();
    const engine::Template linkedPair{"Pair", [](engine::Scene& s) -> engine::Object& {
                                          engine::Object& root = s.CreateObject("Pair");
                                          auto& link = root.AddComponent<Linked>();
                                          // Partner is made a child of this copy's root, which
                                          // lets the loop below look up the expected object
                                          // separately for each copy.
                                          link.target = &s.CreateObject("Partner", &root);
                                          return root;
                                      }};
    engine::Object& first = scene.Instantiate(linkedPair);
    engine::Object& second = scene.Instantiate(linkedPair);
    for (engine::Object* pair : {&first, &second}) {
        const auto* link = pair->GetComponent<Linked>();
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->awoke);
        EXPECT_EQ(link->seenInAwake, pair->FindChild("Partner"));
    }
    // Guards against both copies resolving to one Partner, as would happen if the template's
    // objects were shared rather than made anew.
    EXPECT_NE(first.FindChild("Partner"), second.FindChild("Partner"));
}

// Instantiate is itself a build, here run inside another. Its end must not wake anything while the
// outer one is still open.
TEST_F(EngineLifecycleTest, NestedBuildsWakeOnlyWhenTheOutermostEnds) {
    engine::Scene& scene = GetScene();
    const engine::Template probed{"Probed", [this](engine::Scene& s) -> engine::Object& {
                                      engine::Object& root = s.CreateObject("Probed");
                                      root.AddComponent<Probe>(journal, "inner");
                                      return root;
                                  }};
    scene.Build([&] {
        scene.CreateObject("Outer").AddComponent<Probe>(journal, "outer");
        scene.Instantiate(probed);
        // The inner build has already finished here, so an empty journal shows that its Probe
        // still waits for the outer one.
        EXPECT_TRUE(journal.Lines().empty());
    });
    // Waking follows the order in which the components were added across both levels, so the outer
    // Probe comes first.
    EXPECT_EQ(journal.Take(), (Lines{"outer.Awake", "outer.OnEnable", "inner.Awake", "inner.OnEnable"}));
}

TEST_F(EngineLifecycleTest, AddingOutsideABuildWakesAtOnceUnlessInactive) {
    engine::Scene& scene = GetScene();
    scene.CreateObject("Awake").AddComponent<Probe>(journal, "on");
    EXPECT_EQ(journal.Take(), (Lines{"on.Awake", "on.OnEnable"}));

    engine::Object& hidden = scene.CreateObject("Hidden");
    // Must come before AddComponent: on an active object the Probe would wake as soon as it was
    // added.
    hidden.SetActive(false);
    auto& probe = hidden.AddComponent<Probe>(journal, "off");
    // Three frames give "on" one Start and three Updates, while "off" contributes no line, not
    // even Awake.
    Step(3);
    EXPECT_EQ(journal.Take(), (Lines{"on.Start", "on.Update", "on.Update", "on.Update"}));
    EXPECT_EQ(probe.updates, 0);

    // Activation wakes the component during the call itself, without a frame; only Start waits for
    // the next Step.
    hidden.SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"off.Awake", "off.OnEnable"}));
    Step();
    // off.Start precedes on.Update although "on" is older: pending Starts run before the frame's
    // first Update. The Updates then follow creation order.
    EXPECT_EQ(journal.Take(), (Lines{"off.Start", "on.Update", "off.Update"}));
}

TEST_F(EngineLifecycleTest, ComponentMadeDuringAFrameStartsAndUpdatesFromTheNextFrame) {
    engine::Scene& scene = GetScene();
    auto& spawner = scene.CreateObject("Spawner").AddComponent<Probe>(journal, "spawner");
    scene.CreateObject("Late").AddComponent<Probe>(journal, "late");
    bool spawned = false;
    // The hook refers to locals of this test, so the frames that call it must run before the test
    // body returns.
    spawner.onUpdate = [&] {
        // exchange returns the old value: false on the first Update, which creates the child, and
        // true afterwards, so the second frame adds no second child.
        if (!std::exchange(spawned, true))
            scene.CreateObject("Child").AddComponent<Probe>(journal, "child");
    };
    journal.Take();

    Step();
    // The child wakes in the middle of spawner's Update, ahead of late.Update, yet gets neither
    // Start nor Update in this frame.
    EXPECT_EQ(journal.Take(), (Lines{"spawner.Start", "late.Start", "spawner.Update", "child.Awake",
                                     "child.OnEnable", "late.Update"}));
    Step();
    // The child's Start now comes before all Updates, and its own Update goes last because it was
    // created last.
    EXPECT_EQ(journal.Take(), (Lines{"child.Start", "spawner.Update", "late.Update", "child.Update"}));
}

TEST_F(EngineLifecycleTest, ComponentEnabledLaterStartsOnceBeforeItsFirstUpdate) {
    engine::Scene& scene = GetScene();
    auto& probe = scene.CreateObject("P").AddComponent<Probe>(journal, "p");
    // Awake and OnEnable have already run by now, but no frame has, so Start is still owed. The
    // two frames that follow add no line.
    probe.SetEnabled(false);
    Step(2);
    probe.SetEnabled(true);
    Step(2);
    // Turning it off and on after Start repeats OnDisable and OnEnable but not Start. The journal
    // is read once, at the end, so a stray line from any step breaks the comparison.
    probe.SetEnabled(false);
    probe.SetEnabled(true);
    Step();
    EXPECT_EQ(journal.Take(), (Lines{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable", "p.Start",
                                     "p.Update", "p.Update", "p.OnDisable", "p.OnEnable", "p.Update"}));
}

TEST_F(EngineLifecycleTest, UpdatesRunInCreationOrderNotHierarchyOrder) {
    engine::Scene& scene = GetScene();
    engine::Object& first = scene.CreateObject("First");
    engine::Object& second = scene.CreateObject("Second");
    // Created third but placed under First, so depth-first order is First, Child, Second. With the
    // components below that would give f1, c1, s1, s2 instead of the expected s1, c1, f1, s2.
    engine::Object& child = scene.CreateObject("Child", &first);
    // Creation order differs from the hierarchy's depth-first order.
    second.AddComponent<Probe>(journal, "s1");
    child.AddComponent<Probe>(journal, "c1");
    first.AddComponent<Probe>(journal, "f1");
    second.AddComponent<Probe>(journal, "s2");
    journal.Take();

    // The first frame also writes the Start lines; it is run and discarded so that the second
    // holds Updates only.
    Step();
    journal.Take();
    Step();
    EXPECT_EQ(journal.Take(), (Lines{"s1.Update", "c1.Update", "f1.Update", "s2.Update"}));

    // Gaps left by destruction keep the order of the rest; a new component goes last.
    scene.DestroyImmediate(child);
    // First's other component, f1, runs before s2, but f2 must run after s2: the position belongs
    // to the component, not to its object.
    first.AddComponent<Probe>(journal, "f2");
    journal.Take();
    Step();
    journal.Take();
    Step();
    EXPECT_EQ(journal.Take(), (Lines{"s1.Update", "f1.Update", "s2.Update", "f2.Update"}));
}

// A scripted run of activity changes on a parent and its child, with the hooks each must cause.
TEST_F(EngineLifecycleTest, ActivityFollowsTheHierarchy) {
    engine::Scene& scene = GetScene();
    engine::Object& parent = scene.CreateObject("Parent");
    engine::Object& child = scene.CreateObject("Child", &parent);
    auto& parentProbe = parent.AddComponent<Probe>(journal, "parent");
    auto& childProbe = child.AddComponent<Probe>(journal, "child");
    engine::Object& other = scene.CreateObject("Other");
    // Clears the waking lines, and the next Take clears those of the first frame, so that each row
    // below sees only its own hooks.
    journal.Take();
    Step();
    journal.Take();

    struct Change {
        const char* what;
        std::function<void()> apply;
        Lines hooks;
    };
    // The rows run in order on the same objects, and each starts from the state the last one left.
    // "Child off" under the inactive parent causes no hook, for example, but is why the next row
    // expects parent.OnEnable alone. Moving or inserting a row changes what later rows must
    // expect.
    const std::vector<Change> changes{
        {"parent off", [&] { parent.SetActive(false); }, {"parent.OnDisable", "child.OnDisable"}},
        {"parent off again", [&] { parent.SetActive(false); }, {}},
        {"frame while off", [&] { Step(); }, {}},
        {"child off under an inactive parent", [&] { child.SetActive(false); }, {}},
        {"parent on, child still off", [&] { parent.SetActive(true); }, {"parent.OnEnable"}},
        {"frame", [&] { Step(); }, {"parent.Update"}},
        {"child on", [&] { child.SetActive(true); }, {"child.OnEnable"}},
        {"child component disabled", [&] { childProbe.SetEnabled(false); }, {"child.OnDisable"}},
        {"parent off with the child component disabled",
         [&] { parent.SetActive(false); },
         {"parent.OnDisable"}},
        {"child component enabled under an inactive parent", [&] { childProbe.SetEnabled(true); }, {}},
        {"parent on", [&] { parent.SetActive(true); }, {"parent.OnEnable", "child.OnEnable"}},
        {"child moved under an inactive object",
         [&] {
             // Other has no Probe, so switching it off writes nothing; the expected
             // child.OnDisable comes from the move.
             other.SetActive(false);
             child.SetParent(&other);
         },
         {"child.OnDisable"}},
        {"frame", [&] { Step(); }, {"parent.Update"}},
        {"child moved back", [&] { child.SetParent(&parent); }, {"child.OnEnable"}},
        {"frame", [&] { Step(); }, {"parent.Update", "child.Update"}},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(journal.Take(), change.hooks) << change.what;
    }
    EXPECT_TRUE(childProbe.IsActiveAndEnabled());
    EXPECT_TRUE(parentProbe.IsActiveAndEnabled());
}

TEST_F(EngineLifecycleTest, OnDestroyOnlyForComponentsThatWoke) {
    engine::Scene& scene = GetScene();
    engine::Object& root = scene.CreateObject("Root");
    root.AddComponent<Probe>(journal, "root");
    engine::Object& hidden = scene.CreateObject("Hidden", &root);
    // Switched off before its Probe is added, so that Probe never wakes and must be absent from
    // the destruction lines.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(journal, "hidden");
    engine::Object& shown = scene.CreateObject("Shown", &root);
    shown.AddComponent<Probe>(journal, "shown");
    Step();
    journal.Take();

    scene.Destroy(root);
    EXPECT_TRUE(journal.Lines().empty());  // deferred to the end of a frame
    Step();
    const Lines lines = journal.Take();
    // The parent's component goes first, and each one is disabled before it is destroyed. Nothing
    // appears for "hidden".
    EXPECT_EQ(lines, (Lines{"root.OnDisable", "root.OnDestroy", "shown.OnDisable", "shown.OnDestroy"}));
}

TEST_F(EngineLifecycleTest, DroppingTheSceneDestroysWhatWoke) {
    engine::Scene& scene = GetScene();
    engine::Object& a = scene.CreateObject("A");
    a.AddComponent<Probe>(journal, "a");
    scene.CreateObject("B", &a).AddComponent<Probe>(journal, "b");
    journal.Take();
    // The references taken above are not used after this call.
    DropScene();
    EXPECT_EQ(journal.Take(), (Lines{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(engine::Scene::HasActive());
    // EXPECT_DEATH runs the call in a child process, so the abort does not end the test run. The
    // message is matched as a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(engine::Scene::Active(), "fatal: Scene::Active\\(\\) was called while no scene is active");
}

TEST_F(EngineLifecycleTest, ObjectMadeUnderAnInactiveParentWakesWhenMovedOut) {
    engine::Scene& scene = GetScene();
    engine::Object& shelf = scene.CreateObject("Shelf");
    shelf.SetActive(false);
    engine::Object& item = scene.CreateObject("Item", &shelf);
    item.AddComponent<Probe>(journal, "item");
    Step();
    EXPECT_TRUE(journal.Lines().empty());
    // A null parent makes the item a root. It was active itself all along and only the shelf held
    // it back, so it wakes during this call.
    item.SetParent(nullptr);
    EXPECT_EQ(journal.Take(), (Lines{"item.Awake", "item.OnEnable"}));
    Step();
    EXPECT_EQ(journal.Take(), (Lines{"item.Start", "item.Update"}));
}

// Changes made inside a build to objects that already exist take effect too: a build only holds
// back the waking of what it adds.
TEST_F(EngineLifecycleTest, ChangesToExistingObjectsInsideABuildTakeEffect) {
    engine::Scene& scene = GetScene();
    // The object and its Probe are passed as arguments because each row below works on a newly
    // made pair.
    struct Change {
        const char* what;
        std::function<void(engine::Object&, Probe&)> apply;
    };
    const std::vector<Change> changes{
        {"object deactivated", [](engine::Object& o, Probe&) { o.SetActive(false); }},
        {"component disabled", [](engine::Object&, Probe& p) { p.SetEnabled(false); }},
        {"object moved under an inactive one",
         [&scene](engine::Object& o, Probe&) {
             // The shelf is made and switched off inside the build, so the move must take account
             // of state that is itself new.
             engine::Object& shelf = scene.CreateObject("Shelf");
             shelf.SetActive(false);
             o.SetParent(&shelf);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        engine::Object& existing = scene.CreateObject("Existing");
        auto& probe = existing.AddComponent<Probe>(journal, "existing");
        Step();
        journal.Take();
        scene.Build([&] {
            change.apply(existing, probe);
            scene.CreateObject("New").AddComponent<Probe>(journal, "new");
        });
        // The existing component's OnDisable comes before the new one's Awake, which waits for the
        // build to end.
        EXPECT_EQ(journal.Take(), (Lines{"existing.OnDisable", "new.Awake", "new.OnEnable"}));
        EXPECT_FALSE(probe.IsActiveAndEnabled());
        Step();
        EXPECT_EQ(journal.Take(), (Lines{"new.Start", "new.Update"}));
        // Empties the scene between rows; a "new" Probe left over would add its Update to the next
        // row's journal.
        for (engine::Object* root : scene.Roots()) scene.DestroyImmediate(*root);
        journal.Take();
    }
}

}  // namespace
}  // namespace enginetest
