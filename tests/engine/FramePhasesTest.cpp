// The phases of a frame in their order; the fixed step and its accumulator; contacts handed out
// after the step; the per-frame lists walked while components come, go, stop and start again.

#include <string>
#include <utility>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

// The switch has no default, which lets compilers warn when a phase is added without a name. "?"
// is left for values outside the enumeration.
std::string PhaseName(engine::FramePhase phase) {
    switch (phase) {
        case engine::FramePhase::Idle:
            return "Idle";
        case engine::FramePhase::Updates:
            return "Updates";
        case engine::FramePhase::FixedStep:
            return "FixedStep";
        case engine::FramePhase::Contacts:
            return "Contacts";
        case engine::FramePhase::Routines:
            return "Routines";
        case engine::FramePhase::Animation:
            return "Animation";
        case engine::FramePhase::Transforms:
            return "Transforms";
        case engine::FramePhase::Destroys:
            return "Destroys";
        case engine::FramePhase::Extraction:
            return "Extraction";
    }
    return "?";
}

/// "what@phase", the phase the active scene is in.
std::string InPhase(const std::string& what) {
    // Reads the phase at the moment of the call, so it has to be called from within the hook being
    // recorded.
    return what + "@" + PhaseName(engine::Scene::Active().Phase());
}

/// Writes its per-frame hooks, contacts and destruction to a journal, with the phase they ran in.
class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string label) : _journal(journal), _label(std::move(label)) {}

    // Empty unless a test sets them, hence the check before each call; calling an empty
    // std::function throws.
    std::function<void()> onUpdate, onFixedUpdate, onContact;
    int fixedUpdates = 0;

protected:
    void Start() override { Add("Start"); }
    void Update() override {
        Add("Update");
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override {
        // Counted before the callback runs, so a callback that looks at the counter sees the
        // current step included.
        ++fixedUpdates;
        Add("FixedUpdate");
        if (onFixedUpdate)
            onFixedUpdate();
    }
    void OnCollisionEnter(engine::Object& other) override { Contact("OnCollisionEnter", other); }
    void OnCollisionExit(engine::Object& other) override { Contact("OnCollisionExit", other); }
    void OnTriggerEnter(engine::Object& other) override { Contact("OnTriggerEnter", other); }
    void OnTriggerExit(engine::Object& other) override { Contact("OnTriggerExit", other); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    void Add(const std::string& hook) { _journal.Add(InPhase(_label + "." + hook)); }
    void Contact(const std::string& hook, engine::Object& other) {
        // The line is written before the callback, so whatever the callback causes is journaled
        // after it.
        Add(hook + "(" + other.Name() + ")");
        if (onContact)
            onContact();
    }

    // Held by reference, so the journal must outlive the component.
    Journal& _journal;
    std::string _label;
};

/// A scene system standing in for physics, animation and the renderer.
class RecordingSystem : public engine::SceneSystem {
public:
    explicit RecordingSystem(Journal& journal) : _journal(journal) {}

    // Receives the length of the step, which the accumulator test compares with the fixed step
    // that was set.
    std::function<void(float)> onFixedStep;
    std::function<void()> onAnimate, onExtract;
    int fixedSteps = 0;

protected:
    void FixedStep(float seconds) override {
        ++fixedSteps;
        _journal.Add(InPhase("system.FixedStep"));
        if (onFixedStep)
            onFixedStep(seconds);
    }
    void Animate() override {
        _journal.Add(InPhase("system.Animate"));
        if (onAnimate)
            onAnimate();
    }
    void Extract() override {
        _journal.Add(InPhase("system.Extract"));
        if (onExtract)
            onExtract();
    }

private:
    Journal& _journal;
};

// Writes one line each time it is resumed and has no end of its own. NextFrame suspends it until
// the routines phase of the following frame.
engine::Routine Resumes(Journal* journal) {
    for (;;) {
        journal->Add(InPhase("routine"));
        co_await engine::NextFrame{};
    }
}

class EngineFramePhasesTest : public EngineTest {
protected:
    // The base SetUp has to come first, since the scene is needed to add the system.
    void SetUp() override {
        EngineTest::SetUp();
        // With the fixed step equal to the frame time, each Step() runs exactly one fixed step and
        // the expected journals stay predictable.
        engine::Time::SetFixedDeltaTime(kFrame);  // one fixed step a frame
        system = &GetScene().AddSystem<RecordingSystem>(journal);
    }
    RecordingSystem* system = nullptr;
};

TEST_F(EngineFramePhasesTest, EveryPhaseRunsInItsPlace) {
    engine::Scene& scene = GetScene();
    engine::Object& a = scene.CreateObject("A");
    auto& recorderA = a.AddComponent<Recorder>(journal, "a");
    engine::Object& b = scene.CreateObject("B");
    b.AddComponent<Recorder>(journal, "b");
    engine::Object& doomed = scene.CreateObject("Doomed");
    doomed.AddComponent<Recorder>(journal, "doomed");
    const engine::Weak<engine::Object> doomedHandle(doomed);
    recorderA.StartRoutine(Resumes(&journal));
    // Starts the recorders and lets the routine settle into resuming once a frame, so the next
    // frame shows the regular order alone.
    Step();
    journal.Take();

    // Each callback leaves work for a later phase: the update asks for a destroy, the fixed step
    // queues a contact and the animation moves an object. The journal then shows where each is
    // dealt with.
    recorderA.onUpdate = [&] { scene.Destroy(doomed); };
    system->onFixedStep = [&](float) { scene.QueueContact(engine::ContactKind::CollisionEnter, a, b); };
    system->onAnimate = [&] {
        a.SetLocalPosition({1, 2, 3});
        // Moving the object only marks its transform as out of date; it is not recomputed on the
        // spot.
        journal.Add(a.TransformIsCurrent() ? "stale after a move: no" : "stale after a move: yes");
    };
    system->onExtract = [&] {
        // By extraction the transforms have been brought up to date and the destroys carried out,
        // so a renderer sees neither stale positions nor dead objects.
        journal.Add(a.TransformIsCurrent() ? "current at extraction: yes" : "current at extraction: no");
        journal.Add(doomedHandle ? "destroyed gone: no" : "destroyed gone: yes");
    };
    Step();
    // The Transforms phase has no line of its own; it shows in the change from stale to current.
    // "doomed" has no Update because "a" was created earlier and asked for its destroy first.
    EXPECT_EQ(journal.Take(),
              (Lines{"a.Update@Updates", "b.Update@Updates", "a.FixedUpdate@FixedStep",
                     "b.FixedUpdate@FixedStep", "system.FixedStep@FixedStep",
                     "a.OnCollisionEnter(B)@Contacts", "b.OnCollisionEnter(A)@Contacts", "routine@Routines",
                     "system.Animate@Animation", "stale after a move: yes", "doomed.OnDestroy@Destroys",
                     "system.Extract@Extraction", "current at extraction: yes", "destroyed gone: yes"}));
    // Between frames the scene is back in the idle phase.
    EXPECT_EQ(scene.Phase(), engine::FramePhase::Idle);
}

TEST_F(EngineFramePhasesTest, StartsComeBeforeTheFirstUpdateOfTheFrame) {
    engine::Scene& scene = GetScene();
    scene.CreateObject("A").AddComponent<Recorder>(journal, "a");
    scene.CreateObject("B").AddComponent<Recorder>(journal, "b");
    Step();
    const Lines frame = journal.Take();
    // Guards the iterator arithmetic below, which would run past the end of a shorter journal.
    ASSERT_GE(frame.size(), 4u);
    // Both starts precede both updates, instead of each component starting and updating in turn.
    // Lines of later phases follow and are not compared.
    EXPECT_EQ((Lines{frame.begin(), frame.begin() + 4}),
              (Lines{"a.Start@Updates", "b.Start@Updates", "a.Update@Updates", "b.Update@Updates"}));
}

// The two vectors run in parallel: steps[i] is what the frame of frames[i] seconds must run.
struct FixedCase {
    const char* what;
    float fixedStep;
    float timeScale;
    std::vector<float> frames;  ///< real seconds of each frame
    std::vector<int> steps;     ///< fixed steps each frame must run
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its description
// instead of its raw bytes.
void PrintTo(const FixedCase& c, std::ostream* out) {
    *out << c.what;
}

class EngineFixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(EngineFixedStepTest, StepsFollowTheScaledTimeFedToTheAccumulator) {
    const FixedCase& c = GetParam();
    engine::Time::SetFixedDeltaTime(c.fixedStep);
    engine::Time::SetTimeScale(c.timeScale);
    auto& system = GetScene().AddSystem<RecordingSystem>(journal);
    std::vector<float> stepSeconds;
    system.onFixedStep = [&](float seconds) { stepSeconds.push_back(seconds); };
    auto& recorder = GetScene().CreateObject("Body").AddComponent<Recorder>(journal, "body");
    // Otherwise the start would share a frame with measured time; this way each case begins with
    // an empty accumulator.
    GetScene().Step(0);  // starts the recorder; no time, no step

    std::vector<int> steps;
    std::vector<int> systemSteps;
    for (float seconds : c.frames) {
        // The counters run on through the test, so the difference before and after gives the steps
        // of this frame alone.
        const int fixedBefore = recorder.fixedUpdates;
        const int systemBefore = system.fixedSteps;
        GetScene().Step(seconds);
        steps.push_back(recorder.fixedUpdates - fixedBefore);
        systemSteps.push_back(system.fixedSteps - systemBefore);
    }
    EXPECT_EQ(steps, c.steps);
    // The component hook and the scene system must be stepped equally often.
    EXPECT_EQ(systemSteps, c.steps);
    // Each step lasts the full fixed time. Slowed time changes how many steps run, not how long
    // one is.
    for (float seconds : stepSeconds) EXPECT_EQ(seconds, c.fixedStep);
}

// With a step of 0.375 and frames of 0.25, the accumulator holds 0.25 (no step), then 0.5 (one
// step, 0.125 left), then 0.375 (one step, nothing left), and the pattern repeats. In the stall,
// 0.25 s would hold sixteen steps of 1/64; the frames of zero seconds show that steps beyond the
// limit are not made up later. The times are exact binary fractions, so no rounding blurs the
// counts.
INSTANTIATE_TEST_SUITE_P(
    Accumulator, EngineFixedStepTest,
    ::testing::Values(FixedCase{"one step a frame", 0.25f, 1, {0.25f, 0.25f, 0.25f}, {1, 1, 1}},
                      FixedCase{"two steps a frame", 0.125f, 1, {0.25f, 0.25f}, {2, 2}},
                      FixedCase{"time left over is carried",
                                0.375f,
                                1,
                                {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                                {0, 1, 1, 0, 1, 1}},
                      FixedCase{"slowed time", 0.125f, 0.5f, {0.25f, 0.25f}, {1, 1}},
                      FixedCase{"stopped time", 0.125f, 0, {0.25f, 0.25f, 0.25f}, {0, 0, 0}},
                      FixedCase{"a stall is capped and the rest dropped",
                                1.0f / 64,
                                1,
                                {0.25f, 0, 0, 1.0f / 64},
                                {engine::Scene::MAX_FIXED_STEPS, 0, 0, 1}}));

class EngineContactTest : public EngineFramePhasesTest {
protected:
    void SetUp() override {
        EngineFramePhasesTest::SetUp();
        a = &GetScene().CreateObject("A");
        recorderA = &a->AddComponent<Recorder>(journal, "a");
        b = &GetScene().CreateObject("B");
        recorderB = &b->AddComponent<Recorder>(journal, "b");
        // Gets the starts done, so that both recorders are running before a test queues its first
        // contact.
        Step();
        journal.Take();
    }

    /// The contact lines of the journal since the last call.
    Lines Contacts() {
        // Take empties the journal, so lines that are not about contacts are discarded as well.
        Lines contacts;
        for (std::string& line : journal.Take())
            if (line.find("Collision") != std::string::npos || line.find("Trigger") != std::string::npos)
                contacts.push_back(std::move(line));
        return contacts;
    }

    engine::Object* a = nullptr;
    engine::Object* b = nullptr;
    Recorder* recorderA = nullptr;
    Recorder* recorderB = nullptr;
};

TEST_F(EngineContactTest, EachKindReachesItsHookOnBothObjects) {
    struct KindCase {
        engine::ContactKind kind;
        const char* hook;
    };
    for (const KindCase& c : {KindCase{engine::ContactKind::CollisionEnter, "OnCollisionEnter"},
                              KindCase{engine::ContactKind::CollisionExit, "OnCollisionExit"},
                              KindCase{engine::ContactKind::TriggerEnter, "OnTriggerEnter"},
                              KindCase{engine::ContactKind::TriggerExit, "OnTriggerExit"}}) {
        // Replaces the callback of the previous kind, so each frame queues one contact.
        system->onFixedStep = [&](float) { GetScene().QueueContact(c.kind, *a, *b); };
        Step();
        const std::string hook = c.hook;
        // The object named first in the contact hears of it first, and each is told about the
        // other.
        EXPECT_EQ(Contacts(), (Lines{"a." + hook + "(B)@Contacts", "b." + hook + "(A)@Contacts"}));
    }
}

TEST_F(EngineContactTest, ContactOfAnObjectDestroyedMeanwhileReachesNobodyOrOnlyTheOther) {
    // Destroyed at once inside the step: there is no other object left to name.
    system->onFixedStep = [&](float) {
        // The contact is queued while both objects exist, and one of them is gone before contacts
        // are handed out.
        GetScene().QueueContact(engine::ContactKind::TriggerEnter, *a, *b);
        GetScene().DestroyImmediate(*b);
    };
    Step();
    // The surviving object gets no call either, as its hook takes a reference to the other one.
    EXPECT_EQ(Contacts(), Lines{});
    // The callback refers to an object that no longer exists and must not run in the coming
    // frames.
    system->onFixedStep = nullptr;

    // Being destroyed at the end of the frame: it gets none, the other still hears of it.
    engine::Object& c = GetScene().CreateObject("C");
    c.AddComponent<Recorder>(journal, "c");
    Step();
    journal.Take();
    system->onFixedStep = [&](float) { GetScene().QueueContact(engine::ContactKind::TriggerEnter, c, *a); };
    // FixedUpdate runs before the system's step, so C is already marked when the contact is
    // queued. It still exists until the end of the frame, which is why its name can be passed to
    // the other object.
    recorderA->onFixedUpdate = [&] { GetScene().Destroy(c); };
    Step();
    EXPECT_EQ(Contacts(), (Lines{"a.OnTriggerEnter(C)@Contacts"}));
}

TEST_F(EngineContactTest, StoppedComponentsGetNoContacts) {
    // Stops only the receiving component; its object stays active and can still be named to the
    // other side.
    recorderB->SetEnabled(false);
    system->onFixedStep = [&](float) {
        GetScene().QueueContact(engine::ContactKind::CollisionEnter, *a, *b);
    };
    Step();
    EXPECT_EQ(Contacts(), (Lines{"a.OnCollisionEnter(B)@Contacts"}));
    // Now the components are enabled but their objects are not, and that alone is enough to keep
    // contacts away.
    b->SetActive(false);
    recorderB->SetEnabled(true);
    a->SetActive(false);
    Step();
    EXPECT_EQ(Contacts(), Lines{});
}

TEST_F(EngineContactTest, ContactQueuedByAContactCallbackGoesOutNextFrame) {
    bool once = false;
    system->onFixedStep = [&](float) {
        // Queues a single contact in the first step, so whatever appears in the second frame must
        // come from the callback.
        if (!std::exchange(once, true))
            GetScene().QueueContact(engine::ContactKind::CollisionEnter, *a, *b);
    };
    recorderA->onContact = [&] { GetScene().QueueContact(engine::ContactKind::CollisionExit, *b, *a); };
    Step();
    // The contact queued by the callback is missing here: the pass hands out what was queued
    // before it began. Otherwise a callback that queues contacts could keep the phase going
    // without end.
    EXPECT_EQ(Contacts(), (Lines{"a.OnCollisionEnter(B)@Contacts", "b.OnCollisionEnter(A)@Contacts"}));
    // Cleared before the next frame, or the exit contact would queue another one.
    recorderA->onContact = nullptr;
    Step();
    // B comes first this time because the callback named it first.
    EXPECT_EQ(Contacts(), (Lines{"b.OnCollisionExit(A)@Contacts", "a.OnCollisionExit(B)@Contacts"}));
}

/// Updates by name in one frame, from the recorders' journal lines.
Lines UpdatesOf(const Lines& lines) {
    Lines updates;
    // The leading dot in the search keeps FixedUpdate lines out. The name is the part before the
    // first dot, so "3.Update@Updates" gives "3".
    for (const std::string& line : lines)
        if (line.find(".Update@") != std::string::npos)
            updates.push_back(line.substr(0, line.find('.')));
    return updates;
}

// The lists the frame loop walks keep creation order through destroys, stops and restarts, and
// changes made during the walk take effect where the walk has not been yet.
TEST_F(EngineFramePhasesTest, UpdateOrderSurvivesDestroysStopsAndRestarts) {
    engine::Scene& scene = GetScene();
    std::vector<Recorder*> r;
    for (int i = 0; i < 6; ++i)
        r.push_back(
            &scene.CreateObject("O" + std::to_string(i)).AddComponent<Recorder>(journal, std::to_string(i)));
    Step();
    journal.Take();

    // The frames run in sequence on the same components, so each one starts from the state its
    // predecessor left.
    struct Frame {
        const char* what;
        std::function<void()> onFirstUpdate;  ///< run in the Update of component 0
        Lines updates;
    };
    const std::vector<Frame> frames{
        {"stopped ahead of the walk",
         [&] {
             // Stops one component by its own switch and another through its object; the walk must
             // skip both although it has not reached them yet.
             r[1]->SetEnabled(false);
             r[3]->Owner().SetActive(false);
         },
         {"0", "2", "4", "5"}},
        {"restarted ahead of the walk", [&] { r[3]->Owner().SetActive(true); }, {"0", "2", "3", "4", "5"}},
        {"destroyed at the end of the frame and at once",
         [&] {
             // After this frame r[2] and r[4] point to destroyed components, and the later frames
             // leave them alone.
             scene.Destroy(r[2]->Owner());
             scene.DestroyImmediate(r[4]->Owner());
         },
         {"0", "3", "5"}},
        {"restarted after the destroys", [&] { r[1]->SetEnabled(true); }, {"0", "1", "3", "5"}},
        {"a new one goes last, from the next frame",
         [&] { r.push_back(&scene.CreateObject("O6").AddComponent<Recorder>(journal, "6")); },
         {"0", "1", "3", "5"}},
        {"stopped and restarted within the frame",
         [&] {
             // The component is still ahead of the walk and updates once, in its usual place.
             // Number 6, created in the previous frame, gets its first Update here.
             r[5]->SetEnabled(false);
             r[5]->SetEnabled(true);
         },
         {"0", "1", "3", "5", "6"}},
    };
    for (const Frame& frame : frames) {
        bool done = false;
        // Component 0 is first in the list, so its Update is the point where everything else is
        // still ahead of the walk.
        r[0]->onUpdate = [&] {
            if (!std::exchange(done, true))
                frame.onFirstUpdate();
        };
        Step();
        EXPECT_EQ(UpdatesOf(journal.Take()), frame.updates) << frame.what;
    }
    // The callback refers to locals of the loop, which are gone now.
    r[0]->onUpdate = nullptr;
    Step();
    // A frame without changes shows the order that remains: creation order, including the
    // components that were stopped and restarted.
    EXPECT_EQ(UpdatesOf(journal.Take()), (Lines{"0", "1", "3", "5", "6"}));
}

TEST_F(EngineFramePhasesTest, ComponentRestartedBehindTheWalkWaitsForTheNextFrame) {
    engine::Scene& scene = GetScene();
    auto& early = scene.CreateObject("Early").AddComponent<Recorder>(journal, "early");
    auto& late = scene.CreateObject("Late").AddComponent<Recorder>(journal, "late");
    Step();
    early.SetEnabled(false);
    Step();  // its place in the list closes up
    // When this runs, the walk has already passed the place where "early" belongs. Putting it back
    // there must neither run it late nor make the walk visit "late" twice.
    late.onUpdate = [&] { early.SetEnabled(true); };
    journal.Take();
    Step();
    EXPECT_EQ(UpdatesOf(journal.Take()), (Lines{"late"}));
    late.onUpdate = nullptr;
    Step();
    // From the next frame on it is back ahead of "late", in creation order.
    EXPECT_EQ(UpdatesOf(journal.Take()), (Lines{"early", "late"}));
}

/// Overrides Update privately; its subclass overrides nothing and must still update.
class PrivateUpdate : public engine::Component {
public:
    int updates = 0;
    int fixedUpdates = 0;

private:
    // Private here but virtual in the base, so a call through engine::Component still reaches it.
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
};
// Declares no hook itself, so the engine has to take account of overrides inherited from a class
// in between.
class SubclassOfPrivateUpdate final : public PrivateUpdate {};

TEST_F(EngineFramePhasesTest, HooksAreCalledWhateverTheirAccessAndWhereverTheyAreOverridden) {
    auto& own = GetScene().CreateObject("Own").AddComponent<PrivateUpdate>();
    auto& inherited = GetScene().CreateObject("Inherited").AddComponent<SubclassOfPrivateUpdate>();
    Step(3);
    // The cast gives both elements the same pointer type, without which the list's type could not
    // be deduced.
    for (const PrivateUpdate* component : {&own, static_cast<PrivateUpdate*>(&inherited)}) {
        EXPECT_EQ(component->updates, 3);
        // The fixture runs one fixed step a frame, so three frames give three of each, the
        // starting frame included.
        EXPECT_EQ(component->fixedUpdates, 3);
    }
}

}  // namespace
}  // namespace enginetest
