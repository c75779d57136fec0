// Animator state machines read from content: triggers, any-state and timed transitions, direct
// jumps, clips that place and show objects below the animator, trace lines, and rejected content.

#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

// Several tests depend on the layout here, not only on the names. Transitions are addressed by
// position (0 is Menu to Game, 2 the any-state one, 4 the timed one), and the totals of six states
// and five transitions are checked, so a new entry in the middle shifts what those tests look at.
// Idle and Shown have no clip, so entering them moves nothing. The path "Missing/Part" has no
// object under Screens on purpose.
constexpr const char* kScreens = R"({
  "initial": "Menu",
  "states": [
    { "name": "Menu", "clip": [ { "path": "Menu", "property": "x", "value": 0 },
                                { "path": "Game", "property": "x", "value": 1080 },
                                { "path": "Game", "property": "active", "value": 0 } ] },
    { "name": "Game", "clip": [ { "path": "Menu", "property": "x", "value": -1080 },
                                { "path": "Game", "property": "x", "value": 0 },
                                { "path": "Game", "property": "active", "value": 1 } ] },
    { "name": "Result", "clip": [ { "path": "Game/Popup", "property": "y", "value": -300 } ] },
    { "name": "Idle" },
    { "name": "Open", "clip": [ { "path": "Prop", "property": "x", "value": 1.5 },
                                { "path": "Prop", "property": "y", "value": 2.5 },
                                { "path": "Prop", "property": "z", "value": -4 },
                                { "path": "Missing/Part", "property": "x", "value": 9 } ] },
    { "name": "Shown" }
  ],
  "transitions": [
    { "from": "Menu", "to": "Game", "trigger": "toGame" },
    { "from": "Game", "to": "Result", "trigger": "toResult" },
    { "from": "*", "to": "Idle", "trigger": "reset" },
    { "from": "Idle", "to": "Open", "trigger": "open" },
    { "from": "Open", "to": "Shown", "after": 0.5 }
  ]
})";

// Parses the text in memory; the path is handed over only as the name of the content, which the
// rejection tests expect to find in error messages. Each call builds a separate controller, and
// bad content throws out of here into the calling test.
std::shared_ptr<const engine::AnimatorController> Controller(const char* json) {
    return std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromJson(nlohmann::json::parse(json), "Animations/Screens.json"));
}

/// An animator on "Screens" with UI panels Menu and Game (holding Popup) and a 3D Prop below it.
class EngineAnimatorTest : public EngineTest {
protected:
    // The base set-up runs first because the scene is needed right after it. The controller comes
    // last: setting it enters the initial state and puts that state's clip on the objects at once,
    // so the panels must already exist with their own positions.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene& scene = GetScene();
        screens = &scene.CreateObject("Screens");
        // The start positions are non-zero on the axis the Menu and Game clips leave alone, here y
        // = 40. A clip that overwrote the whole position instead of one coordinate would show up
        // as a lost 40 or 60.
        menu = &Rect(scene.CreateObject("Menu", screens), {0, 40});
        game = &Rect(scene.CreateObject("Game", screens), {0, 60});
        // Popup hangs below Game, not Screens, so that the clip path "Game/Popup", read from the
        // animator's object, leads to it.
        popup = &Rect(scene.CreateObject("Popup", &game->Owner()), {25, 0});
        prop = &scene.CreateObject("Prop", screens);
        animator = &screens->AddComponent<engine::Animator>();
        animator->SetController(Controller(kScreens));
    }

    static engine::ui::RectTransform& Rect(engine::Object& object, glm::vec2 position) {
        auto& rect = object.AddComponent<engine::ui::RectTransform>();
        rect.SetAnchoredPosition(position);
        return rect;
    }

    // Plain pointers to objects and components that live in the scene. SetUp fills them for each
    // test, and they are good only as long as the scene keeps their targets.
    engine::Object* screens = nullptr;
    engine::ui::RectTransform* menu = nullptr;
    engine::ui::RectTransform* game = nullptr;
    engine::ui::RectTransform* popup = nullptr;
    engine::Object* prop = nullptr;
    engine::Animator* animator = nullptr;
};

// There is no Step here: the state and its pose must be in place as soon as SetUp has set the
// controller.
TEST_F(EngineAnimatorTest, EntersTheInitialStateAndPutsItsClipOnTheObjects) {
    EXPECT_EQ(animator->CurrentState(), "Menu");
    EXPECT_EQ(menu->AnchoredPosition(), glm::vec2(0, 40));  // x set, y kept
    EXPECT_EQ(game->AnchoredPosition(), glm::vec2(1080, 60));
    EXPECT_FALSE(game->Owner().ActiveSelf());
}

// toResult is set first but only Game has a transition for it. It therefore waits through Menu,
// survives the move to Game, and is taken in the frame after that: Menu, Game, Result over two
// steps.
TEST_F(EngineAnimatorTest, TriggersWaitForATransitionThatTakesThem) {
    animator->SetTrigger("toResult");  // nothing leaves Menu on it
    Step(3);
    EXPECT_EQ(animator->CurrentState(), "Menu");
    EXPECT_TRUE(animator->IsTriggerSet("toResult"));

    animator->SetTrigger("toGame");
    Step();
    EXPECT_EQ(animator->CurrentState(), "Game");  // one transition a frame
    EXPECT_FALSE(animator->IsTriggerSet("toGame"));
    // Game could already use this trigger, but the frame has spent its one transition on toGame,
    // so it is still waiting.
    EXPECT_TRUE(animator->IsTriggerSet("toResult"));
    EXPECT_EQ(menu->AnchoredPosition(), glm::vec2(-1080, 40));
    EXPECT_EQ(game->AnchoredPosition(), glm::vec2(0, 60));
    EXPECT_TRUE(game->Owner().ActiveSelf());

    Step();
    EXPECT_EQ(animator->CurrentState(), "Result");
    EXPECT_FALSE(animator->IsTriggerSet("toResult"));
    // The Result clip has a y key only, so x stays at the 25 given in SetUp.
    EXPECT_EQ(popup->AnchoredPosition(), glm::vec2(25, -300));
}

// The trigger is withdrawn before any frame runs. Left in place, it would have moved the animator
// to Game in the first of the two steps.
TEST_F(EngineAnimatorTest, ResetTriggerTakesBackAWaitingTrigger) {
    animator->SetTrigger("toGame");
    animator->ResetTrigger("toGame");
    Step(2);
    EXPECT_EQ(animator->CurrentState(), "Menu");
}

TEST_F(EngineAnimatorTest, AnyStateTransitionLeavesEveryState) {
    // The list repeats the state names of kScreens by hand, so a state added there has to be added
    // here to be covered. Idle is included too: a reset from Idle to itself must still use up the
    // trigger. In Open, one frame of 0.25 s stays below the 0.5 s timer, so the timed transition
    // does not compete.
    for (const char* state : {"Menu", "Game", "Result", "Idle", "Open", "Shown"}) {
        animator->Play(state);
        ASSERT_EQ(animator->CurrentState(), state);
        animator->SetTrigger("reset");
        Step();
        EXPECT_EQ(animator->CurrentState(), "Idle") << "from " << state;
        EXPECT_FALSE(animator->IsTriggerSet("reset"));
    }
}

// The frame that enters Open does not count towards its time. The trigger step leaves the timer at
// 0, the next step makes it 0.25 and the last one 0.5. If the entering frame counted, Shown would
// come one step earlier.
TEST_F(EngineAnimatorTest, TimedTransitionCountsScaledTimeInTheState) {
    animator->Play("Idle");
    animator->SetTrigger("open");
    Step();
    ASSERT_EQ(animator->CurrentState(), "Open");
    Step();  // 0.25 s in Open
    EXPECT_EQ(animator->CurrentState(), "Open");
    // Twenty frames would be 5 s of unscaled time, ten times the limit, so staying in Open shows
    // that the timer follows the scaled clock.
    engine::Time::SetTimeScale(0);
    Step(20);
    EXPECT_EQ(animator->CurrentState(), "Open");
    engine::Time::SetTimeScale(1);
    // The limit is inclusive: 0.25 + 0.25 is exactly 0.5 in floating point, and reaching it is
    // enough to leave.
    Step();  // 0.5 s
    EXPECT_EQ(animator->CurrentState(), "Shown");
}

TEST_F(EngineAnimatorTest, EnteringAStateAgainRestartsItsTimer) {
    animator->Play("Open");
    Step();  // 0.25 s
    // Without the restart the next step would bring the total to 0.5 s and the animator would
    // already be in Shown.
    animator->Play("Open");
    Step();  // 0.25 s since the jump
    EXPECT_EQ(animator->CurrentState(), "Open");
    Step();
    EXPECT_EQ(animator->CurrentState(), "Shown");
}

// Play works between frames, pose included: Game is active before any Step. An unknown name
// neither throws nor disturbs the current state.
TEST_F(EngineAnimatorTest, PlayJumpsAtOnceAndIgnoresUnknownStates) {
    animator->Play("Game");
    EXPECT_EQ(animator->CurrentState(), "Game");
    EXPECT_TRUE(game->Owner().ActiveSelf());
    animator->Play("NoSuchState");
    EXPECT_EQ(animator->CurrentState(), "Game");
}

TEST_F(EngineAnimatorTest, ClipMovesA3DObjectByItsLocalPositionAndSkipsMissingParts) {
    // Every coordinate differs from the one in the Open clip, so the check below fails if any of
    // the three axes is not written.
    prop->SetLocalPosition({7, 8, 9});
    animator->Play("Open");
    EXPECT_EQ(prop->LocalPosition(), glm::vec3(1.5f, 2.5f, -4.0f));
    // Confirms that the clip's fourth key really had no target, so the Play above has passed over
    // a missing object.
    EXPECT_EQ(screens->FindPath("Missing/Part"), nullptr);
}

// The expected (0, 40) is x = 0 from the Menu clip of the first controller and y = 40 from SetUp.
// Neither the clipless Start state nor the z key of Raised may change them.
TEST_F(EngineAnimatorTest, DepthKeyLeavesTheAnchoredPositionOfAUiRect) {
    animator->SetController(Controller(R"({"states": [
        { "name": "Start" },
        { "name": "Raised", "clip": [ { "path": "Menu", "property": "z", "value": 5 } ] } ]})"));
    animator->Play("Raised");
    EXPECT_EQ(menu->AnchoredPosition(), glm::vec2(0, 40));
}

// Three frames pass without the transition while the object is inactive, but the trigger is not
// dropped: the first frame after reactivation takes it.
TEST_F(EngineAnimatorTest, InactiveAnimatorKeepsItsTriggersUntilItRunsAgain) {
    screens->SetActive(false);
    animator->SetTrigger("toGame");
    Step(3);
    EXPECT_EQ(animator->CurrentState(), "Menu");
    screens->SetActive(true);
    Step();
    EXPECT_EQ(animator->CurrentState(), "Game");
}

TEST_F(EngineAnimatorTest, AnimatorThatNeverWokeTakesItsTriggersOnceItRuns) {
    engine::Object& shelf = GetScene().CreateObject("Shelf");
    shelf.SetActive(false);
    // Created below an inactive parent, so unlike an animator that was switched off later, this
    // one has not been woken when it gets its controller and trigger. It has no children either,
    // so the clip keys find nothing to move.
    auto& sleeper = GetScene().CreateObject("Sleeper", &shelf).AddComponent<engine::Animator>();
    sleeper.SetController(Controller(kScreens));
    sleeper.SetTrigger("toGame");
    Step(2);
    EXPECT_EQ(sleeper.CurrentState(), "Menu");
    shelf.SetActive(true);  // wakes now, starts and runs in the next frame
    EXPECT_EQ(sleeper.CurrentState(), "Menu");
    Step();
    EXPECT_EQ(sleeper.CurrentState(), "Game");
}

// The waiting trigger is one that leaves from any state. Had it survived the new controller, the
// Step would take it from Menu to Idle, which the last check rules out.
TEST_F(EngineAnimatorTest, NewControllerForgetsTriggersAndStartsOver) {
    animator->Play("Game");
    animator->SetTrigger("reset");
    animator->SetController(Controller(kScreens));
    EXPECT_EQ(animator->CurrentState(), "Menu");
    EXPECT_FALSE(animator->IsTriggerSet("reset"));
    Step();
    EXPECT_EQ(animator->CurrentState(), "Menu");
}

// Exactly two lines are expected: one for setting the trigger, after two frames of 0.25 s, and one
// for the direct jump a frame later. The transition into Game that the trigger causes adds no line
// of its own.
TEST_F(EngineAnimatorTest, TriggersAndJumpsAreTraced) {
    trace.Open();
    Step(2);
    animator->SetTrigger("toGame");
    Step();
    animator->Play("Result");
    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              (nlohmann::json{{"t", 0.5}, {"kind", "trigger"}, {"name", "toGame"}, {"on", "Screens"}}));
    EXPECT_EQ(lines[1],
              (nlohmann::json{{"t", 0.75}, {"kind", "state"}, {"name", "Result"}, {"on", "Screens"}}));
}

// The animator runs in the animation phase but keeps the timing of an Update at its place in
// creation order: a trigger set before the update pass reaches it is taken in the same frame.
// Animators that cannot take a transition are not visited; one that goes while it still has work,
// or while its pose waits to be put on, is simply forgotten.
TEST_F(EngineAnimatorTest, AnimatorDestroyedWithWorkLeftIsForgotten) {
    engine::Object& other = GetScene().CreateObject("Other");
    auto& second = other.AddComponent<engine::Animator>();
    second.SetController(Controller(kScreens));
    second.SetTrigger("toResult");  // never taken from Menu: it stays with work to do
    Step();
    // Destroyed between frames with toResult still waiting. The steps after this must not reach
    // the dead animator.
    GetScene().DestroyImmediate(other);
    Step(2);

    // Entering Game switches the Game panel on; a hook there destroys an animator whose own
    // transition was taken in the same frame, before its pose was put on.
    engine::Object& doomed = GetScene().CreateObject("Doomed");
    auto& third = doomed.AddComponent<engine::Animator>();
    third.SetController(Controller(kScreens));
    auto& hook = game->Owner().AddComponent<Probe>(journal, "hook");
    // Runs inside the main animator's change to Game, in the middle of the frame. It captures
    // doomed by reference, which is valid because it is meant to fire only in the next Step, while
    // this scope is alive.
    hook.onEnable = [&] { GetScene().DestroyImmediate(doomed); };
    // The reference third dangles once the hook has run, so the outcome is read through a weak
    // handle. An empty handle also proves that the hook fired.
    const engine::Weak<engine::Animator> thirdHandle(third);
    animator->SetTrigger("toGame");
    third.SetTrigger("toGame");
    Step();
    EXPECT_EQ(animator->CurrentState(), "Game");
    EXPECT_FALSE(thirdHandle);
    Step();
}

// Each row sets the trigger at a different point of the frame, then one Step shows whether the
// animator took it. Rows that come too late must succeed in the following Step, so a late trigger
// is delayed by one frame and not lost.
TEST(EngineAnimatorTimingTest, TriggerIsTakenInTheFrameItsPlaceInTheUpdatesSaysSo) {
    /// An animator between a component made before it and one made after it.
    struct Machine {
        // Declared before the scene because members are destroyed in reverse order: the scene and
        // the probes that were given this journal go first.
        Journal journal;
        engine::Scene scene;
        Probe* older = nullptr;
        engine::Animator* animator = nullptr;
        Probe* newer = nullptr;
        void SetTrigger() { animator->SetTrigger("go"); }
    };
    struct Where {
        const char* what;
        // Called after the warm-up frame and just before the measured one. The hooks it installs
        // capture the machine by reference, so they may not outlive the loop pass.
        std::function<void(Machine&)> arm;
        bool sameFrame;
    };
    const std::vector<Where> places{
        {"between frames", [](Machine& m) { m.SetTrigger(); }, true},
        {"in the Start of a component made since",
         [](Machine& m) {
             // The object is created after the animator, yet the trigger is expected in time: what
             // counts here is that Start comes ahead of the updates, not the place in creation
             // order.
             m.scene.CreateObject("Starter").AddComponent<Probe>(m.journal, "starter").onStart = [&m] {
                 m.SetTrigger();
             };
         },
         true},
        {"in the Update of an older component",
         [](Machine& m) { m.older->onUpdate = [&m] { m.SetTrigger(); }; }, true},
        {"in the Update of a newer component",
         [](Machine& m) { m.newer->onUpdate = [&m] { m.SetTrigger(); }; }, false},
        {"in a routine",
         [](Machine& m) {
             // The machine is passed as an argument, not captured. A coroutine copies its
             // parameters into its own frame, whereas captures live in the lambda object, a
             // temporary that is gone by the time the routine resumes. Although the older
             // component starts it, the routine resumes too late for the animator in that frame.
             m.older->StartRoutine([](Machine* machine) -> engine::Routine {
                 co_await engine::NextFrame{};
                 machine->SetTrigger();
             }(&m));
         },
         false},
    };
    for (const Where& place : places) {
        SCOPED_TRACE(place.what);
        // This test has no fixture to do it, so the process-wide state is reset for each row. The
        // machine of the previous row has already gone out of scope by then.
        engine::ResetProcessState();
        Machine m;
        m.scene.MakeActive();
        m.older = &m.scene.CreateObject("Older").AddComponent<Probe>(m.journal, "older");
        // Must stay between the two probes: the rows about older and newer components rely on this
        // creation order.
        m.animator = &m.scene.CreateObject("Machine").AddComponent<engine::Animator>();
        m.animator->SetController(Controller(R"({"states": [{"name": "Idle"}, {"name": "Go"}],
            "transitions": [{"from": "Idle", "to": "Go", "trigger": "go"}]})"));
        m.newer = &m.scene.CreateObject("Newer").AddComponent<Probe>(m.journal, "newer");
        // A warm-up frame, so that these three components have started before the row is armed and
        // the measured frame is an ordinary one.
        m.scene.Step(kFrame);

        place.arm(m);
        m.scene.Step(kFrame);
        EXPECT_EQ(m.animator->CurrentState(), place.sameFrame ? "Go" : "Idle");
        EXPECT_EQ(m.animator->IsTriggerSet("go"), !place.sameFrame);
        // The hooks would set the trigger again in the second frame. Go has no transition for it,
        // so it would stay set and the last check would fail.
        m.older->onUpdate = m.newer->onUpdate = nullptr;
        m.scene.Step(kFrame);
        EXPECT_EQ(m.animator->CurrentState(), "Go");
        EXPECT_FALSE(m.animator->IsTriggerSet("go"));
    }
    engine::ResetProcessState();
}

TEST(EngineNameIdTest, SameTextSameIdForTheWholeProcess) {
    // Put together at run time, so that equality has to come from the text and not from two
    // literals sharing an address.
    const std::string built = std::string("to") + "Game";
    const engine::NameId first("toGame");
    EXPECT_EQ(engine::NameId(built), first);
    EXPECT_NE(engine::NameId("toGam"), first);
    EXPECT_NE(engine::NameId("toGame "), first);
    EXPECT_EQ(first.Text(), "toGame");
    EXPECT_TRUE(engine::NameId().Empty());
    EXPECT_EQ(engine::NameId(""), engine::NameId());
    EXPECT_FALSE(first.Empty());
    engine::ResetProcessState();
    // A NameId kept across a reset must still match one made later from the same text.
    EXPECT_EQ(engine::NameId("toGame"), first);  // ids outlive the reset
}

// One name is a prefix of toGame and the other extends it. Neither may fire the transition, and
// both are still waiting after the real trigger has been used up.
TEST_F(EngineAnimatorTest, TriggersMatchByTheirWholeName) {
    animator->SetTrigger("toGam");
    animator->SetTrigger("toGameNow");
    Step();
    EXPECT_EQ(animator->CurrentState(), "Menu");
    animator->SetTrigger(std::string("to") + "Game");
    Step();
    EXPECT_EQ(animator->CurrentState(), "Game");
    EXPECT_TRUE(animator->IsTriggerSet("toGam"));
    EXPECT_TRUE(animator->IsTriggerSet("toGameNow"));
}

// States named in a transition are resolved to positions in the state list. The wildcard "*"
// becomes a marker value instead, a timed transition gets an empty trigger name, and looking up an
// unknown state gives -1.
TEST(EngineAnimatorControllerTest, ResolvesTransitionsToStateIndicesAndTriggerNames) {
    const auto controller = Controller(kScreens);
    const engine::AnimatorTransition& toGame = controller->transitions[0];
    EXPECT_EQ(toGame.fromState, controller->StateIndex("Menu"));
    EXPECT_EQ(toGame.toState, controller->StateIndex("Game"));
    EXPECT_EQ(toGame.triggerName, engine::NameId("toGame"));
    EXPECT_EQ(controller->transitions[2].fromState, engine::AnimatorTransition::ANY_STATE);
    EXPECT_TRUE(controller->transitions[4].triggerName.Empty());
    EXPECT_EQ(controller->StateIndex("Nowhere"), -1);
}

TEST(EngineAnimatorControllerTest, ReadsTheContentForm) {
    const auto controller = Controller(kScreens);
    EXPECT_EQ(controller->initial, "Menu");
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(controller->states.size(), 6u);
    ASSERT_EQ(controller->transitions.size(), 5u);
    const engine::AnimatorTransition& timed = controller->transitions[4];
    EXPECT_TRUE(timed.trigger.empty());
    ASSERT_TRUE(timed.afterSeconds.has_value());
    EXPECT_FLOAT_EQ(*timed.afterSeconds, 0.5f);
    EXPECT_FALSE(controller->transitions[0].afterSeconds.has_value());
    const engine::AnimatorState* result = controller->FindState("Result");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->clip.tracks.size(), 1u);
    const engine::AnimationTrack& track = result->clip.tracks[0];
    EXPECT_EQ(track.path, "Game/Popup");
    EXPECT_EQ(track.property, engine::AnimatedProperty::Y);
    ASSERT_EQ(track.times, std::vector<float>{0.0f});  // a value without times: set on entering
    // A single number is stored in the x component of the value, even though the track drives the
    // y property.
    EXPECT_FLOAT_EQ(track.values[0].x, -300.0f);
    EXPECT_FALSE(result->clip.Moves());
    EXPECT_EQ(controller->FindState("Nowhere"), nullptr);

    // Without "initial" the first state is the initial one.
    const auto bare = Controller(R"({"states": [{"name": "Only"}, {"name": "Other"}]})");
    EXPECT_EQ(bare->initial, "Only");
}

// One row of rejected content. The text must be well-formed JSON that breaks a content rule, and
// entry and rule are searched for separately in the message, so its exact wording can change
// around them.
struct BadContent {
    // Also becomes the test's name through CaseName, so it needs letters or digits that set it
    // apart from the other rows of its suite.
    const char* what;
    const char* json;
    const char* entry;
    const char* rule;  ///< a fragment of the message that says which rule broke
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadContent. Otherwise failures would print the struct in a generic form.
void PrintTo(const BadContent& c, std::ostream* out) {
    *out << c.what;
}

// The order of the handlers matters: runtime_error derives from std::exception and must be caught
// first. Exceptions of the JSON library are not runtime_errors, so a parse or type error that
// escapes unconverted lands in the second handler and fails the test.
void ExpectRejected(const BadContent& c) {
    try {
        engine::AnimatorController::FromJson(nlohmann::json::parse(c.json), "Animations/Bad.json");
        ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Animations/Bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.entry), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not a content error naming the file and entry: " << error.what();
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so everything but
// letters and digits is dropped: "not an object" becomes "notanobject". Two descriptions that
// differ only in spaces would collide.
std::string CaseName(const ::testing::TestParamInfo<BadContent>& info) {
    std::string name;
    // The cast inside the loop is needed because std::isalnum has undefined behaviour for negative
    // values, which a plain char can hold.
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

class EngineAnimatorContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(EngineAnimatorContentTest, BrokenRuleIsNamed) {
    ExpectRejected(GetParam());
}

// Where an index is expected, some rows put a valid entry before the broken one. The missing name
// is in states[1], for example, so a message that always pointed at the first entry would fail.
INSTANTIATE_TEST_SUITE_P(
    Rules, EngineAnimatorContentTest,
    ::testing::Values(
        BadContent{"not an object", R"([])", "file", "JSON object"},
        BadContent{"no states", R"({})", "states", "at least one state"},
        BadContent{"empty states", R"({"states": []})", "states", "at least one state"},
        BadContent{"nameless state", R"({"states": [{"name": "A"}, {"clip": []}]})", "states[1]", "'name'"},
        BadContent{"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1]",
                   "duplicate state 'A'"},
        BadContent{
            "unknown property",
            R"({"states": [{"name": "A", "clip": [{"path": "P", "property": "colour", "value": 2}]}]})",
            "states[0]", "unknown property 'colour'"},
        BadContent{"clip key without property", R"({"states": [{"name": "A", "clip": [{"path": "P"}]}]})",
                   "states[0]", "'property'"},
        BadContent{"unknown initial", R"({"initial": "B", "states": [{"name": "A"}]})", "initial",
                   "unknown state 'B'"},
        BadContent{
            "transition from nowhere",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "X", "to": "A", "trigger": "t"}]})",
            "transitions[0]", "unknown state 'X'"},
        BadContent{
            "transition to nowhere",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "Y", "trigger": "t"}]})",
            "transitions[0]", "unknown state 'Y'"},
        BadContent{"transition without from",
                   R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "trigger": "t"}]})",
                   "transitions[0]", "'from'"},
        BadContent{"transition that can never fire",
                   R"({"states": [{"name": "A"}, {"name": "B"}],
                       "transitions": [{"from": "A", "to": "B", "trigger": "t"}, {"from": "B", "to": "A"}]})",
                   "transitions[1]", "a trigger or an 'after' time"}),
    CaseName);

// Fields of the wrong type are bad content too, reported like the rest rather than as a JSON
// library error that names neither the file nor the entry.
class EngineAnimatorFieldTypeTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(EngineAnimatorFieldTypeTest, WrongTypeIsNamed) {
    ExpectRejected(GetParam());
}

// Here the field is present but has the wrong type. In the last row the inner transition would be
// fine in an array, which leaves the container's type as the only error. For whole-document fields
// such as "initial", entry and rule are the same word.
INSTANTIATE_TEST_SUITE_P(
    Types, EngineAnimatorFieldTypeTest,
    ::testing::Values(
        BadContent{"name as a number", R"({"states": [{"name": 3}]})", "states[0]", "'name'"},
        BadContent{
            "after as text",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "after": "soon"}]})",
            "transitions[0]", "after"},
        BadContent{"trigger as a number",
                   R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": 7}]})",
                   "transitions[0]", "trigger"},
        BadContent{
            "value as text",
            R"({"states": [{"name": "A", "clip": [{"path": "P", "property": "x", "value": "left"}]}]})",
            "states[0]", "value"},
        BadContent{"initial as a number", R"({"initial": 1, "states": [{"name": "A"}]})", "initial",
                   "initial"},
        BadContent{"clip as a number", R"({"states": [{"name": "A", "clip": 5}]})", "states[0]", "clip"},
        BadContent{
            "transitions as an object",
            R"({"states": [{"name": "A"}], "transitions": {"first": {"from": "A", "to": "A", "after": 1}}})",
            "transitions", "transitions"}),
    CaseName);

}  // namespace
}  // namespace enginetest
