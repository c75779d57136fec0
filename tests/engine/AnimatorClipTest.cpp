// Keyframe clips and cross-fades: interpolation between keys, clips that loop or hold, fades that
// blend from the pose on screen, UI rects and 3D objects as targets, a state machine whose timing
// fades leave alone, clips made from a model's node channels, and the content rules of clips.

#include <cctype>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/NodeClip.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using engine::AnimatedProperty;
using engine::AnimationTrack;
using engine::Interpolation;

// Parses inline JSON under the fixed source name "Animations/Test.json". Nothing is caught here,
// so broken content reaches the caller as the exception FromJson throws; the test of a negative
// transition duration relies on that.
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& json) {
    return std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromJson(nlohmann::json::parse(json), "Animations/Test.json"));
}

// Packs plain numbers into a track of property X. Values are stored as four-component vectors
// whatever the property, so a number goes into the first component and the rest stay zero, which
// is why the tests read Sample(t).x. The two lists are not compared here: pass as many numbers as
// times.
AnimationTrack NumberTrack(Interpolation interpolation, std::vector<float> times,
                           std::vector<float> numbers) {
    AnimationTrack track;
    track.property = AnimatedProperty::X;
    track.interpolation = interpolation;
    track.times = std::move(times);
    for (float number : numbers) track.values.push_back({number, 0.0f, 0.0f, 0.0f});
    return track;
}

// Rotation by the right-hand rule about z, so AboutZ(90) takes the x axis to the y axis. Expected
// orientations in this file are written with it.
glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

/// Where a rotation takes the x axis, which tells rotations apart whatever the quaternion's sign.
glm::vec3 Turned(const glm::quat& rotation) {
    return rotation * glm::vec3(1, 0, 0);
}

// Compares component by component within 1e-4, enough to absorb the rounding of trigonometry and
// normalisation in float. The whole vector is printed for whichever component is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << "actual " << testing::PrintToString(actual);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << "actual " << testing::PrintToString(actual);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << "actual " << testing::PrintToString(actual);
}

// The cases cover times before the first key, on keys, between them and after the last one, so
// both the choice of segment and the clamping at the ends are checked.
TEST(EngineClipTest, TracksInterpolateBetweenKeysAndHoldBeyondThem) {
    struct Case {
        Interpolation interpolation;
        float time;
        float expected;
    };
    // Keys (0, 0), (1, 10), (3, 30); smooth is u²(3 - 2u) of the way: 0.15625 at u = 0.25.
    const std::vector<Case> cases{
        {Interpolation::Step, -1, 0},
        {Interpolation::Step, 0, 0},
        {Interpolation::Step, 0.5f, 0},
        {Interpolation::Step, 1, 10},
        {Interpolation::Step, 2.9f, 10},
        {Interpolation::Step, 3, 30},
        {Interpolation::Step, 5, 30},
        {Interpolation::Linear, -1, 0},
        {Interpolation::Linear, 0.5f, 5},
        {Interpolation::Linear, 1, 10},
        {Interpolation::Linear, 2.5f, 25},
        {Interpolation::Linear, 3, 30},
        {Interpolation::Linear, 4, 30},
        {Interpolation::Smooth, 0, 0},
        {Interpolation::Smooth, 0.25f, 1.5625f},
        {Interpolation::Smooth, 0.5f, 5},
        {Interpolation::Smooth, 0.75f, 8.4375f},
        {Interpolation::Smooth, 1, 10},
        {Interpolation::Smooth, 1.5f, 13.125f},
        {Interpolation::Smooth, 2, 20},
        {Interpolation::Smooth, 3, 30},
    };
    // The segments have different lengths, so u has to be taken relative to the segment. Smooth at
    // 1.5 s lies in the keys (1, 10) and (3, 30): u = 0.5 / 2 = 0.25, the weight is 0.15625, and
    // 10 + 20 * 0.15625 = 13.125.
    for (const Case& c : cases) {
        const AnimationTrack track = NumberTrack(c.interpolation, {0, 1, 3}, {0, 10, 30});
        EXPECT_FLOAT_EQ(track.Sample(c.time).x, c.expected)
            << "interpolation " << static_cast<int>(c.interpolation) << " at " << c.time;
    }

    // Two keys at one time jump there; a track of many keys finds its segment all the same.
    const AnimationTrack jump = NumberTrack(Interpolation::Linear, {0, 1, 1, 2}, {0, 0, 5, 5});
    // Just before the double key the segment runs from 0 to 0, so nothing of the 5 may show yet.
    // At exactly 1 s the later of the two keys counts.
    EXPECT_FLOAT_EQ(jump.Sample(0.999f).x, 0);
    EXPECT_FLOAT_EQ(jump.Sample(1).x, 5);
    // 41 keys a quarter second apart, valued i². Squares give each segment its own slope, so
    // picking a neighbouring segment would give a wrong number.
    std::vector<float> times, numbers;
    for (int i = 0; i <= 40; ++i) {
        times.push_back(static_cast<float>(i) * 0.25f);
        numbers.push_back(static_cast<float>(i * i));
    }
    const AnimationTrack many = NumberTrack(Interpolation::Linear, times, numbers);
    // 7.125 / 0.25 = 28.5, half way between keys 28 and 29: (784 + 841) / 2 = 812.5.
    EXPECT_FLOAT_EQ(many.Sample(7.125f).x, (28 * 28 + 29 * 29) / 2.0f);
}

// A quaternion and its negative describe the same rotation, yet interpolating towards the wrong
// one of the pair goes the long way round. The negated keys here force the sampler to notice that
// and flip the sign.
TEST(EngineClipTest, RotationsSlerpTheShortWay) {
    AnimationTrack track;
    track.property = AnimatedProperty::Rotation;
    track.times = {0, 1};
    // The second key is a quarter turn written with the negative sign: the same rotation, and the
    // way to it is still a quarter turn, not three.
    track.values = {engine::FromQuat(glm::quat(1, 0, 0, 0)), -engine::FromQuat(AboutZ(90))};
    // Half way along a quarter turn is 45 degrees. The long way would pass through -135 degrees
    // instead, which Turned shows as the opposite direction.
    ExpectNear(Turned(engine::ToQuat(track.Sample(0.5f))), Turned(AboutZ(45)));
    track.interpolation = Interpolation::Smooth;
    // The easing applies to the share of the angle: 0.15625 of 90 degrees is about 14.06 degrees.
    ExpectNear(Turned(engine::ToQuat(track.Sample(0.25f))), Turned(AboutZ(90 * 0.15625f)));
    // Stepping holds the first key, the identity, until the second key's time, so at 0.5 s nothing
    // has turned.
    track.interpolation = Interpolation::Step;
    ExpectNear(Turned(engine::ToQuat(track.Sample(0.5f))), Turned(glm::quat(1, 0, 0, 0)));

    // Keys close together, as a model's clip has them, interpolate just as closely, the short way.
    track.interpolation = Interpolation::Linear;
    // Ten degrees apart, again with the second key negated. At u = 0.25 the expected rotation is
    // 30 + 10 * 0.25 = 32.5 degrees.
    track.values = {engine::FromQuat(AboutZ(30)), -engine::FromQuat(AboutZ(40))};
    for (float u : {0.1f, 0.25f, 0.5f, 0.8f}) {
        const glm::quat sampled = engine::ToQuat(track.Sample(u));
        // Multiplying by the inverse of the expected rotation leaves just the error, whose angle
        // should be near zero. glm::angle reads the negated identity as 360 degrees, so this also
        // requires the sample to keep the sign of the first key.
        EXPECT_NEAR(glm::degrees(glm::angle(sampled * glm::inverse(AboutZ(30 + 10 * u)))), 0.0f, 0.01f)
            << "at " << u;
        // Rotating a vector by a quaternion presumes unit length; a shorter one would distort the
        // result instead of purely turning it.
        EXPECT_NEAR(glm::length(track.Sample(u)), 1.0f, 1e-5f);
    }

    // A cross-fade blends the short way too.
    const glm::vec4 blended =
        engine::Blend(AnimatedProperty::Rotation, engine::FromQuat(glm::quat(1, 0, 0, 0)),
                      -engine::FromQuat(AboutZ(90)), 0.5f);
    // The same quarter turn with a negated end as in the track above, but through Blend with an
    // explicit weight of 0.5, the path a fade between two poses takes.
    ExpectNear(Turned(engine::ToQuat(blended)), Turned(AboutZ(45)));
    EXPECT_NEAR(glm::length(blended), 1.0f, 1e-5f);
}

/// An animator on "Root" with a UI panel (rect and image), a UI label (rect and text), a badge (a
/// rect to switch on and off) and a 3D prop below it.
class EngineAnimatorClipTest : public EngineTest {
protected:
    // The base class goes first because the objects below are created in its scene. The animator
    // gets no controller here: each test sets its own once the objects its clips name already
    // exist. The panel's start of (7, 40) is away from zero so that a property a clip should leave
    // alone can be told from one that was reset.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene& scene = GetScene();
        root = &scene.CreateObject("Root");
        panel = &scene.CreateObject("Panel", root);
        panelRect = &panel->AddComponent<engine::ui::RectTransform>();
        panelRect->SetAnchoredPosition({7, 40});
        image = &panel->AddComponent<engine::ui::Image>();
        engine::Object& labelObject = scene.CreateObject("Label", root);
        labelObject.AddComponent<engine::ui::RectTransform>();
        label = &labelObject.AddComponent<engine::ui::Text>();
        badge = &scene.CreateObject("Badge", root);
        badge->AddComponent<engine::ui::RectTransform>();
        prop = &scene.CreateObject("Prop", root);
        animator = &root->AddComponent<engine::Animator>();
    }

    // Reads the rect's anchored position, not the object's local position: that is where x tracks
    // write when the target has a RectTransform.
    float PanelX() const { return panelRect->AnchoredPosition().x; }

    // Plain pointers to what SetUp creates in the scene; the fixture never deletes them. They are
    // null until SetUp has run.
    engine::Object* root = nullptr;
    engine::Object* panel = nullptr;
    engine::ui::RectTransform* panelRect = nullptr;
    engine::ui::Image* image = nullptr;
    engine::ui::Text* label = nullptr;
    engine::Object* badge = nullptr;
    engine::Object* prop = nullptr;
    engine::Animator* animator = nullptr;
};

// A default step is a quarter of a second, as the numbers show: one step into a clip going from 0
// to 100 in one second gives 25. "Still" comes first and has no clip, so the panel is untouched
// until Play is called.
TEST_F(EngineAnimatorClipTest, HeldClipStopsOnItsLastKeyAndALoopingOneStartsOver) {
    animator->SetController(Controller(R"({"states": [
        { "name": "Still" },
        { "name": "Hold", "clip": [ { "path": "Panel", "property": "x", "keys": [[0, 0], [1, 100]] },
                                    { "path": "Badge", "property": "active", "keys": [[0, 1], [0.5, 0]] } ] },
        { "name": "Loop", "loop": true,
          "clip": [ { "path": "Panel", "property": "x", "keys": [[0, 0], [1, 100]] } ] } ]})"));
    Step();
    animator->Play("Hold");
    EXPECT_FLOAT_EQ(PanelX(), 0);  // the pose at time 0, at once
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_FLOAT_EQ(panelRect->AnchoredPosition().y, 40) << "a track writes its own property only";
    // At 0.25 s the panel is a quarter of the way, while the badge's second key, at 0.5 s, is
    // still ahead, so the badge stays active.
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 25);
    EXPECT_TRUE(badge->ActiveSelf());
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 50);
    EXPECT_FALSE(badge->ActiveSelf()) << "the flag steps at its key";
    // Two more steps reach 1 s, the last key. From there on the pose is held and the animator
    // reports that it has no more posing to do.
    Step(2);
    EXPECT_FLOAT_EQ(PanelX(), 100);
    EXPECT_FALSE(animator->Posing());
    Step(3);
    EXPECT_FLOAT_EQ(PanelX(), 100);

    // Time in a looping clip wraps at the clip's length: 0.75 s gives 75, 1 s is back at 0, and
    // two steps later 1.5 s reads as 0.5 s, so 50.
    animator->Play("Loop");
    Step(3);
    EXPECT_FLOAT_EQ(PanelX(), 75);
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 0);  // 1 s: the start again
    Step(2);
    EXPECT_FLOAT_EQ(PanelX(), 50);
    EXPECT_TRUE(animator->Posing());
}

// Posing() tells whether the animator still has to write poses frame by frame. It must be true
// during a fade or while a clip has changing keys ahead, and false once the pose is settled.
TEST_F(EngineAnimatorClipTest, StillStatesCostNothingAndMovingOnesOnlyUntilTheyAreDone) {
    animator->SetController(Controller(R"({"states": [
        { "name": "Still", "loop": true, "clip": [ { "path": "Panel", "property": "x", "value": 3 },
                                                   { "path": "Panel", "property": "alpha", "keys": [[0, 1], [1, 1]] } ] },
        { "name": "Faded", "clip": [ { "path": "Panel", "property": "x", "value": 9 } ] },
        { "name": "Moving", "clip": [ { "path": "Panel", "property": "x", "keys": [[0, 0], [0.5, 1]] } ] } ],
      "transitions": [ { "from": "*", "to": "Faded", "trigger": "fade", "duration": 0.5 } ]})"));
    // No step has run yet: SetController enters the first state and applies its pose at once. The
    // alpha track has two keys, but both are 1, so looping over them changes nothing.
    EXPECT_FALSE(animator->Posing()) << "keys that never change, even looping, are set once";
    EXPECT_FLOAT_EQ(PanelX(), 3);
    // The first step takes the trigger and begins the fade at weight 0; the next two add 0.25 s
    // each and complete its 0.5 s. The target is constant, so posing ends together with the fade.
    animator->SetTrigger("fade");
    Step();
    EXPECT_TRUE(animator->Posing());
    Step(2);
    EXPECT_FALSE(animator->Posing());
    EXPECT_FLOAT_EQ(PanelX(), 9);
    // This clip ends at its last key at 0.5 s, which is two steps; after that there is nothing
    // left to write.
    animator->Play("Moving");
    EXPECT_TRUE(animator->Posing());
    Step(2);
    EXPECT_FALSE(animator->Posing());

    // A disabled animator leaves its objects alone, and its clip waits.
    animator->Play("Moving");
    Step();
    animator->SetEnabled(false);
    // Stands for another writer moving the panel while the animator is off. Had the animator kept
    // posing, x would not still be -5 four steps later.
    panelRect->SetAnchoredPosition({-5, 40});
    Step(4);
    EXPECT_FLOAT_EQ(PanelX(), -5);
    // Once enabled again, the animator takes the panel back on the next step: the clip arrives at
    // its last key and overwrites the -5 with 1.
    animator->SetEnabled(true);
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 1);
}

// Shared by the two fade tests. With no "initial" given, both start in A, the first state. The
// targets are far apart and mostly constant, so x alone reveals the weight of a fade. "cut" makes
// the same change as "b" but has no duration, and "*" lets "c" fire from any state, also in the
// middle of a fade.
constexpr const char* kFades = R"({"states": [
    { "name": "A", "clip": [ { "path": "Panel", "property": "x", "value": 0 },
                             { "path": "Badge", "property": "active", "value": 1 } ] },
    { "name": "B", "clip": [ { "path": "Panel", "property": "x", "value": 100 },
                             { "path": "Badge", "property": "active", "value": 0 } ] },
    { "name": "C", "clip": [ { "path": "Panel", "property": "x", "value": -100 } ] },
    { "name": "Moving", "clip": [ { "path": "Panel", "property": "x", "keys": [[0, 100], [1, 200]] } ] },
    { "name": "Jumped", "jumpDuration": 1, "clip": [ { "path": "Panel", "property": "x", "value": 40 } ] } ],
  "transitions": [
    { "from": "A", "to": "B", "trigger": "b", "duration": 1 },
    { "from": "A", "to": "B", "trigger": "cut" },
    { "from": "*", "to": "C", "trigger": "c", "duration": 1 },
    { "from": "A", "to": "Moving", "trigger": "m", "duration": 1 } ]})";

// The weight follows the same smooth curve as eased keys, u²(3 - 2u), with u the share of the
// duration that has passed. Over one second, steps of 0.25 s give 0, 0.15625, 0.5, 0.84375 and 1.
TEST_F(EngineAnimatorClipTest, CrossFadeBlendsFromThePoseAtTheTransitionByASmoothWeight) {
    animator->SetController(Controller(kFades));
    // A trigger only asks for the change; the next step carries it out. That step spends no fade
    // time, so a fade of one second needs five steps from here to its end.
    animator->SetTrigger("b");
    Step();
    EXPECT_EQ(animator->CurrentState(), "B");
    EXPECT_FLOAT_EQ(PanelX(), 0);  // weight 0 in the frame of the transition
    EXPECT_FALSE(badge->ActiveSelf()) << "flags switch as the fade begins";
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 15.625f);  // 0.25 s of 1: weight 0.15625
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 50);
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 84.375f);
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 100);
    EXPECT_FALSE(animator->Posing());

    // Without a duration the same change is a cut.
    animator->Play("A");
    animator->SetTrigger("cut");
    Step();
    EXPECT_FLOAT_EQ(PanelX(), 100);
    EXPECT_FALSE(animator->Posing());

    // Into a moving clip: the incoming clip plays on while it fades in.
    animator->Play("A");
    animator->SetTrigger("m");
    // The first step makes the transition and two more advance both clocks to 0.5 s. The moving
    // clip is then at 150, not at its first key's 100, and half the weight from 0 gives 75.
    Step(3);
    EXPECT_FLOAT_EQ(PanelX(), 0.5f * 150);  // weight 0.5 of the clip's 150 at 0.5 s

    // A jump cross-fades for the state's own jump duration.
    animator->Play("A");
    // A jump with a duration also begins at weight 0, so x stays at A's 0. Play changes state at
    // once, without waiting for a step, so two steps are enough for 0.5 s and half of 40.
    animator->Play("Jumped");
    EXPECT_FLOAT_EQ(PanelX(), 0);
    Step(2);
    EXPECT_FLOAT_EQ(PanelX(), 20);
}

TEST_F(EngineAnimatorClipTest, InterruptedFadeGoesOnFromTheBlendedPose) {
    animator->SetController(Controller(kFades));
    // A is a constant pose that was written when the controller was set, so this value is not
    // overwritten before the trigger. The fade has to start from what the panel really shows, not
    // from what A's clip says.
    panelRect->SetAnchoredPosition({-60, 40});  // the pose on screen, whatever put it there
    animator->SetTrigger("b");
    Step(3);
    EXPECT_FLOAT_EQ(PanelX(), 20);  // half way from -60 to 100
    animator->SetTrigger("c");
    // The fade to B is cut short at its half, and the blended 20 becomes the start of the new
    // fade. Starting from B's own 100 instead would make the panel jump.
    Step();
    EXPECT_EQ(animator->CurrentState(), "C");
    EXPECT_FLOAT_EQ(PanelX(), 20) << "no jump where the fade changes course";
    // Half way from 20 to -100: 20 - 120 * 0.5 = -40. Two more steps complete the second of
    // fading.
    Step(2);
    EXPECT_FLOAT_EQ(PanelX(), 20 + (-100 - 20) * 0.5f);
    Step(2);
    EXPECT_FLOAT_EQ(PanelX(), -100);
}

// One clip mixes targets of several kinds with tracks that have nothing to act on: a rect's depth,
// a fill on a text, an alpha on a bare 3D object and a path that names no object. Those are
// skipped without an error, and the other tracks still apply.
TEST_F(EngineAnimatorClipTest, UiRectsTakeAnchoredPositionsAnd3DObjectsLocalTransforms) {
    // A start away from the origin shows that every component of the prop's position comes from
    // the clip.
    prop->SetLocalPosition({7, 8, 9});
    animator->SetController(Controller(R"({"states": [ { "name": "Start" },
        { "name": "Pose", "clip": [
            { "path": "Panel", "property": "x", "value": 10 },
            { "path": "Panel", "property": "y", "value": 20 },
            { "path": "Panel", "property": "z", "value": 30 },
            { "path": "Panel", "property": "euler", "value": [0, 0, 90] },
            { "path": "Panel", "property": "scale", "value": [2, 3, 1] },
            { "path": "Panel", "property": "red", "value": 0.25 },
            { "path": "Panel", "property": "alpha", "value": 0.5 },
            { "path": "Panel", "property": "fill", "value": 0.75 },
            { "path": "Label", "property": "green", "value": 0.5 },
            { "path": "Label", "property": "blue", "value": 0.125 },
            { "path": "Label", "property": "fill", "value": 0.5 },
            { "path": "Prop", "property": "position", "value": [1, 2, 3] },
            { "path": "Prop", "property": "z", "value": -4 },
            { "path": "Prop", "property": "rotation", "value": [0, 0, 0.7071068, 0.7071068] },
            { "path": "Prop", "property": "scaleY", "value": 5 },
            { "path": "Prop", "property": "alpha", "value": 0 },
            { "path": "Missing/Part", "property": "x", "value": 1 } ] } ]})"));
    animator->Play("Pose");
    EXPECT_EQ(panelRect->AnchoredPosition(), glm::vec2(10, 20));
    EXPECT_EQ(panel->LocalPosition(), glm::vec3(0)) << "a rect's depth and its object's place stay";
    ExpectNear(Turned(panel->LocalRotation()), Turned(AboutZ(90)));
    EXPECT_EQ(panel->LocalScale(), glm::vec3(2, 3, 1));
    // Red and alpha come from tracks; green and blue keep the image's initial 1, so tracks of
    // single channels leave the other channels alone.
    EXPECT_EQ(image->GetColor(), glm::vec4(0.25f, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.75f);
    EXPECT_EQ(label->GetColor(), glm::vec4(1, 0.5f, 0.125f, 1));  // a text has no fill: left alone
    // The position track sets (1, 2, 3) and the separate z track then replaces just the depth,
    // giving (1, 2, -4).
    EXPECT_EQ(prop->LocalPosition(), glm::vec3(1, 2, -4));
    // A "rotation" value is listed as x, y, z, w. With z = w = 0.7071068, the sine and cosine of
    // 45 degrees, that is a quarter turn about z.
    ExpectNear(Turned(prop->LocalRotation()), Turned(AboutZ(90)));
    EXPECT_EQ(prop->LocalScale(), glm::vec3(1, 5, 1));
}

// Whole vectors and rotations fade with the same weight as single numbers. Three steps give weight
// 0.5, so the position is half of (2, 4, -6) and the turn is 45 of the 90 degrees.
TEST_F(EngineAnimatorClipTest, FadeBlends3DPositionsAndRotations) {
    animator->SetController(Controller(R"({"states": [
        { "name": "Here", "clip": [ { "path": "Prop", "property": "position", "value": [0, 0, 0] },
                                    { "path": "Prop", "property": "euler", "value": [0, 0, 0] } ] },
        { "name": "There", "clip": [ { "path": "Prop", "property": "position", "value": [2, 4, -6] },
                                     { "path": "Prop", "property": "euler", "value": [0, 0, 90] } ] } ],
      "transitions": [ { "from": "Here", "to": "There", "trigger": "go", "duration": 1 } ]})"));
    animator->SetTrigger("go");
    Step(3);
    EXPECT_EQ(prop->LocalPosition(), glm::vec3(1, 2, -3));
    ExpectNear(Turned(prop->LocalRotation()), Turned(AboutZ(45)));
    Step(2);
    ExpectNear(Turned(prop->LocalRotation()), Turned(AboutZ(90)));
}

// The game's timing rules rest on the state machine: which state is current in which frame, when a
// trigger is taken, when an 'after' fires, and the trace. A fade may change none of them.
TEST(EngineAnimatorFadeTimingTest, FadesChangeNoStateNoFrameAndNoTraceLine) {
    // The fades are long compared with the events below, so several are still running when the
    // next change comes. If a fade could delay a trigger or an 'after', the two runs would drift
    // apart.
    const std::string timed = R"({"initial": "Idle", "states": [
        { "name": "Idle", "clip": [ { "path": "Part", "property": "x", "value": 0 } ] },
        { "name": "Busy", "clip": [ { "path": "Part", "property": "x", "keys": [[0, 1], [2, 3]] } ] },
        { "name": "Done", "jumpDuration": 0.7, "clip": [ { "path": "Part", "property": "x", "value": 5 } ] } ],
      "transitions": [
        { "from": "Idle", "to": "Busy", "trigger": "go", "duration": 0.75 },
        { "from": "Busy", "to": "Idle", "after": 1.25, "duration": 0.5 },
        { "from": "*", "to": "Done", "trigger": "stop", "duration": 2 } ]})";
    // The second controller is derived from the first by removing just the durations, so states,
    // clips, triggers and 'after' times cannot differ between the runs by accident. Index 2 is
    // "Done", the one state with a jumpDuration.
    nlohmann::json cut = nlohmann::json::parse(timed);
    for (auto& transition : cut["transitions"]) transition.erase("duration");
    cut["states"][2].erase("jumpDuration");

    // What one run leaves behind for comparison: the state sequence, the trace lines and the final
    // x of the animated part.
    struct Run {
        std::vector<std::string> states;  ///< after each frame
        std::vector<nlohmann::json> trace;
        float x = 0;
    };
    // Plays the fixed script of 40 frames on a controller. Process state is reset before and after
    // so that neither run inherits anything from the other, and the trace is opened before the
    // scene exists so that it covers the machine from its creation.
    const auto play = [](const std::string& json) {
        engine::ResetProcessState();
        TraceCapture trace;
        trace.Open();
        Run run;
        {
            // The scene lives in its own block: it is gone before the trace is read and the
            // process state is reset. For the same reason x is copied out at the end of the block,
            // while the part still exists.
            engine::Scene scene;
            scene.MakeActive();
            engine::Object& object = scene.CreateObject("Machine");
            engine::Object& part = scene.CreateObject("Part", &object);
            auto& animator = object.AddComponent<engine::Animator>();
            animator.SetController(Controller(json));
            // Triggers and jumps are issued before the frame's step, so what is asked for in frame
            // 2 already shows in states[2]. The script mixes triggers, a timed return, a trigger
            // that has to wait, jumps, and a jump to "Done" while the fade into "Done" is still
            // running.
            for (int frame = 0; frame < 40; ++frame) {
                if (frame == 2 || frame == 9 || frame == 12)
                    animator.SetTrigger("go");  // the second one waits in Busy until 'after' brings Idle
                if (frame == 20)
                    animator.SetTrigger("stop");
                if (frame == 25)
                    animator.Play("Busy");
                if (frame == 27)
                    animator.SetTrigger("stop");
                if (frame == 30)
                    animator.Play("Done");
                scene.Step(kFrame);
                run.states.push_back(animator.CurrentState());
            }
            run.x = part.LocalPosition().x;
        }
        run.trace = trace.Lines();
        engine::ResetProcessState();
        return run;
    };
    // Both runs go through the same lambda and script, so any difference can come only from the
    // durations.
    const Run faded = play(timed);
    const Run cuts = play(cut.dump());
    EXPECT_EQ(faded.states, cuts.states);
    EXPECT_EQ(faded.trace, cuts.trace);
    EXPECT_EQ(faded.states[2], "Busy");
    // Busy begins in frame 2, and 1.25 s are five frames of 0.25 s, hence frame 7. Counting from
    // the end of the 0.75 s fade would give frame 10.
    EXPECT_EQ(faded.states[7], "Idle") << "'after' counts from the transition, not from the end of the fade";
    // The last change is the jump in frame 30. Ten steps, 2.5 s, follow it, well over the 0.7 s
    // jump fade, so both runs rest at the 5 of "Done".
    EXPECT_FLOAT_EQ(faded.x, cuts.x) << "the fades have ended where the cuts are";
}

// Each channel becomes one track, in the order given, with the node as its path. Values arrive as
// one flat list: three numbers per key for translation and scale, four per key, in the order x, y,
// z, w, for rotation.
TEST(EngineNodeClipTest, ChannelsBecomeTracksOfTheirNodes) {
    using engine::NodeChannel;
    // Sine and cosine of 45 degrees, the half angle that a quaternion for a quarter turn is made
    // of.
    const float half = 0.70710678f;
    const engine::AnimationClip clip = engine::ClipFromChannels(
        "wave", {{"Body",
                  NodeChannel::Path::Translation,
                  NodeChannel::Interpolation::Linear,
                  {0, 1},
                  {0, 0, 0, 2, 4, 6}},
                 {"Body/Head",
                  NodeChannel::Path::Rotation,
                  NodeChannel::Interpolation::Linear,
                  {0, 1},
                  {0, 0, 0, 2, 0, 0, 3 * half, 3 * half}},  // not of unit length, as exporters may round
                 {"Body",
                  NodeChannel::Path::Scale,
                  NodeChannel::Interpolation::Step,
                  {0, 0.5f},
                  {1, 1, 1, 2, 2, 2}}});
    EXPECT_EQ(clip.name, "wave");
    // The clip lasts as long as its longest track: the scale ends at 0.5 s, the other two at 1 s.
    EXPECT_FLOAT_EQ(clip.Length(), 1);
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_EQ(clip.tracks[0].path, "Body");
    EXPECT_EQ(clip.tracks[0].property, AnimatedProperty::Position);
    ExpectNear(glm::vec3(clip.tracks[0].Sample(0.5f)), {1, 2, 3});
    EXPECT_EQ(clip.tracks[1].property, AnimatedProperty::Rotation);
    // The keys have lengths 2 and 3 but stand for no turn and a quarter turn. Half way must be 45
    // degrees at unit length, so the differing lengths may not pull the result towards either key.
    ExpectNear(Turned(engine::ToQuat(clip.tracks[1].Sample(0.5f))), Turned(AboutZ(45)));
    EXPECT_NEAR(glm::length(clip.tracks[1].Sample(0.5f)), 1.0f, 1e-5f);
    EXPECT_EQ(clip.tracks[2].property, AnimatedProperty::Scale);
    EXPECT_EQ(clip.tracks[2].interpolation, Interpolation::Step);
    // A stepped channel keeps its old value right up to the next key and switches exactly on it.
    EXPECT_EQ(glm::vec3(clip.tracks[2].Sample(0.49f)), glm::vec3(1));
    EXPECT_EQ(glm::vec3(clip.tracks[2].Sample(0.5f)), glm::vec3(2));

    // One malformed channel: a label for the failure report, the channel itself, and a piece of
    // text the error has to contain.
    struct Bad {
        const char* what;
        NodeChannel channel;
        const char* rule;
    };
    // Each entry breaks one rule. In the second, two rotation keys need 2 * 4 = 8 numbers and one
    // is left out. In the third, the number of values is right and the times alone are wrong.
    const std::vector<Bad> bad{
        {"no keys",
         {"Arm", NodeChannel::Path::Scale, NodeChannel::Interpolation::Linear, {}, {}},
         "without keys"},
        {"too few values",
         {"Arm",
          NodeChannel::Path::Rotation,
          NodeChannel::Interpolation::Linear,
          {0, 1},
          {0, 0, 0, 1, 0, 0, 0}},
         "need 8 values, not 7"},
        {"times going back",
         {"Arm",
          NodeChannel::Path::Translation,
          NodeChannel::Interpolation::Step,
          {1, 0},
          {0, 0, 0, 1, 1, 1}},
         "out of order"},
    };
    // Besides the rule, the message has to name the clip and the node, so that a broken model can
    // be traced to its part. Reaching ADD_FAILURE means the channel was accepted; an exception of
    // a type other than runtime_error is not caught here and fails the test as well.
    for (const Bad& b : bad) {
        try {
            engine::ClipFromChannels("idle", {b.channel});
            ADD_FAILURE() << "accepted: " << b.what;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("clip 'idle'"), std::string::npos) << message;
            EXPECT_NE(message.find("node 'Arm'"), std::string::npos) << message;
            EXPECT_NE(message.find(b.rule), std::string::npos) << message;
        }
    }
}

// A state's "clip" may be a list of tracks or, as here, a name looked up in the library handed to
// SetController. Paths in such a clip start below the animator's object, hence "Prop/Body" for a
// body under the prop.
TEST_F(EngineAnimatorClipTest, StateNamesAClipOfTheModelItIsBoundTo) {
    using engine::NodeChannel;
    engine::Object& body = GetScene().CreateObject("Body", prop);
    auto clips = std::make_shared<engine::ClipLibrary>();
    (*clips)["wave"] = engine::ClipFromChannels("wave", {{"Prop/Body",
                                                          NodeChannel::Path::Translation,
                                                          NodeChannel::Interpolation::Linear,
                                                          {0, 1},
                                                          {0, 0, 0, 4, 0, 0}}});
    const auto controller = Controller(R"({"states": [ { "name": "Rest" },
        { "name": "Wave", "clip": "wave", "loop": true }, { "name": "Lost", "clip": "nowhere" } ]})");
    EXPECT_EQ(controller->states[1].clipName, "wave");
    // A copy with an empty clip under the missing name passes, so CheckClips asks whether the
    // names exist and not whether the clips contain anything.
    engine::ClipLibrary complete = *clips;
    complete["nowhere"] = {};
    EXPECT_NO_THROW(controller->CheckClips(complete, "Characters/Models/Cat.glb"));
    // The animator gets the incomplete library, and binding it does not throw. Missing clips are
    // reported by CheckClips, which has to be called separately.
    animator->SetController(controller, clips);
    animator->Play("Wave");
    // Three steps are 0.75 s of a move from 0 to 4 in one second, so 3. Two more make 1.25 s,
    // which wraps to 0.25 s and gives 1.
    Step(3);
    EXPECT_FLOAT_EQ(body.LocalPosition().x, 3);
    Step(2);
    EXPECT_FLOAT_EQ(body.LocalPosition().x, 1) << "looping";

    animator->Play("Lost");  // a clip the model lacks plays nothing
    Step();
    EXPECT_FLOAT_EQ(body.LocalPosition().x, 1);
    try {
        controller->CheckClips(*clips, "Characters/Models/Cat.glb");
        ADD_FAILURE() << "a missing clip passed the check";
    } catch (const std::runtime_error& error) {
        // The message has to lead to the culprit: the model by the name passed in, the state by
        // its index counted from 0 and by its name, and the clip it asks for.
        const std::string message = error.what();
        EXPECT_NE(message.find("Characters/Models/Cat.glb: states[2]"), std::string::npos) << message;
        EXPECT_NE(message.find("'Lost' plays clip 'nowhere'"), std::string::npos) << message;
    }
}

// Reads the parsed controller directly, without an animator, so a failure here points to the
// parsing and not to playback. State B carries an extra "notes" entry, which must be accepted, and
// leaves out "loop", which must then be false.
TEST(EngineClipContentTest, ReadsKeysEasesLoopsAndDurations) {
    const auto controller = Controller(R"({"states": [
        { "name": "A", "loop": true, "jumpDuration": 0.3, "clip": [
            { "path": "P/Q", "property": "alpha", "ease": "smooth", "keys": [[0, 0], [0.25, 1], [0.5, 0.5]] },
            { "property": "active", "keys": [[0, 0], [0.1, 1]] },
            { "property": "euler", "value": [0, 0, 90] },
            { "property": "position", "keys": [[0, [1, 2, 3]]] } ] },
        { "name": "B", "notes": "read by people only" } ],
      "transitions": [ { "from": "A", "to": "B", "trigger": "t", "duration": 0.4 } ]})");
    const engine::AnimatorState& a = controller->states[0];
    EXPECT_TRUE(a.loop);
    EXPECT_FALSE(controller->states[1].loop);
    EXPECT_FLOAT_EQ(a.jumpSeconds, 0.3f);
    EXPECT_FLOAT_EQ(controller->transitions[0].fadeSeconds, 0.4f);
    ASSERT_EQ(a.clip.tracks.size(), 4u);
    const AnimationTrack& alpha = a.clip.tracks[0];
    EXPECT_EQ(alpha.path, "P/Q");
    EXPECT_EQ(alpha.property, AnimatedProperty::Alpha);
    EXPECT_EQ(alpha.interpolation, Interpolation::Smooth);
    EXPECT_EQ(alpha.times, (std::vector<float>{0, 0.25f, 0.5f}));
    EXPECT_EQ(a.clip.tracks[1].interpolation, Interpolation::Step) << "flags step without being told";
    EXPECT_EQ(a.clip.tracks[2].property, AnimatedProperty::Rotation);
    // Euler angles are converted to a quaternion while reading, so playback has one kind of
    // rotation to deal with. The comparison goes through Turned because the sign of the quaternion
    // does not matter.
    ExpectNear(Turned(engine::ToQuat(a.clip.tracks[2].values[0])), Turned(AboutZ(90)));
    EXPECT_EQ(glm::vec3(a.clip.tracks[3].values[0]), glm::vec3(1, 2, 3));
    // The alpha track's last key, at 0.5 s, decides the length; the flag ends at 0.1 s and the
    // other two tracks have a single key at 0.
    EXPECT_FLOAT_EQ(a.clip.Length(), 0.5f);
}

// One piece of invalid content and the text its error has to contain. The label is also turned
// into the name of the test by CaseName.
struct BadClip {
    const char* what;
    const char* json;  ///< one track of a state's clip, or the whole state
    const char* rule;
    bool wholeState = false;
};

// GoogleTest finds this overload through the type's namespace and uses it to show the parameter in
// its reports, instead of dumping the bytes of the struct.
void PrintTo(const BadClip& c, std::ostream* out) {
    *out << c.what;
}

class EngineClipContentRulesTest : public ::testing::TestWithParam<BadClip> {};

// The broken state is put second, after a valid "Z", so the message must carry the right index,
// states[1], and cannot pass by reporting the first. The transition leads to "A", so a case that
// supplies a whole state has to use that name, or a different error could come first.
TEST_P(EngineClipContentRulesTest, BrokenRuleIsNamed) {
    const BadClip& c = GetParam();
    const std::string state =
        c.wholeState ? c.json : std::string(R"({"name": "A", "clip": [)") + c.json + "]}";
    const std::string json =
        R"({"states": [{"name": "Z"}, )" + state +
        R"(], "transitions": [{"from": "Z", "to": "A", "trigger": "t", "duration": 0.5}]})";
    try {
        engine::AnimatorController::FromJson(nlohmann::json::parse(json), "Animations/Bad.json");
        ADD_FAILURE() << "accepted: " << json;
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Animations/Bad.json: states[1]"), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    }
}

// GoogleTest allows no spaces or punctuation in the names of parameterised tests, so everything
// but letters and digits is dropped: "key before 0" becomes "keybefore0". Labels must therefore
// differ in more than spacing, since duplicate names are refused. The cast is needed because
// isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<BadClip>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// Each row should break a single rule, so that the expected text cannot be hidden by another
// error. Rows give one track by default; a trailing true marks the JSON as a complete state,
// needed for rules about "loop" and "jumpDuration", which belong to the state and not to a track.
INSTANTIATE_TEST_SUITE_P(
    Rules, EngineClipContentRulesTest,
    ::testing::Values(
        BadClip{"unknown ease", R"({"property": "x", "ease": "bouncy", "value": 1})",
                "unknown ease 'bouncy'"},
        BadClip{"blended flag", R"({"property": "active", "ease": "linear", "keys": [[0, 0], [1, 1]]})",
                "'active' keys can only step"},
        BadClip{"keys going back", R"({"property": "x", "keys": [[0.5, 1], [0.2, 0]]})", "never go back"},
        BadClip{"key before 0", R"({"property": "x", "keys": [[-0.1, 1]]})", "start at 0 or later"},
        BadClip{"key without value", R"({"property": "x", "keys": [[0]]})", "[time, value] pairs"},
        BadClip{"no keys", R"({"property": "x", "keys": []})", "[time, value] pairs"},
        BadClip{"value and keys", R"({"property": "x", "value": 1, "keys": [[0, 1]]})",
                "both 'value' and 'keys'"},
        BadClip{"short position", R"({"property": "position", "value": [1, 2]})", "a list of 3 numbers"},
        BadClip{"number for a scale", R"({"property": "scale", "keys": [[0, 2]]})", "a list of 3 numbers"},
        BadClip{"zero rotation", R"({"property": "rotation", "value": [0, 0, 0, 0]})", "all zeros"},
        BadClip{"position without value", R"({"property": "position"})", "needs a 'value' or 'keys'"},
        BadClip{"list for a number", R"({"property": "alpha", "value": [1]})", "must be a number"},
        BadClip{"loop as text", R"({"name": "A", "loop": "yes"})", "'loop' must be true or false", true},
        BadClip{"negative jump", R"({"name": "A", "jumpDuration": -1})",
                "'jumpDuration' must not be negative", true}),
    CaseName);

// Kept apart from the table above because the fault lies in a transition, while the table expects
// the error under states[1]. All else in this JSON is valid, including a state that leads to
// itself after one second, so the negative duration is the one thing to refuse.
TEST(EngineClipContentTest, NegativeTransitionDurationIsRefused) {
    try {
        Controller(
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "after": 1, "duration": -0.5}]})");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("transitions[0]"), std::string::npos) << message;
        EXPECT_NE(message.find("'duration' must not be negative"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace enginetest
