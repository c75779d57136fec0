// The bases through a real scene with physics: layers knocked off after wrong letters, the loser's base
// blown apart with its haptic pattern and its event, the fractured copies and their pieces, the
// rebuilds, and a layer that falls to the floor. The battle's events are raised by the test; what
// happened and when is read from the trace.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/Destructible.h"
#include "game/effects/DissolveEffect.h"
#include "game/environment/PlayerBase.h"
#include "game/managers/TurnsManager.h"
#include "support/BaseScene.h"

namespace {

using tarvel::Controllers::BaseController;
using tarvel::Environment::PlayerBase;
using tarvel::Managers::TurnsManager;
using testing_support::BaseSceneTest;

/// Game times are compared to the frame: the trace rounds them to the millisecond.
constexpr double kSameFrame = 1.5e-3;
// Layers are numbered 0 to 7 and go in that order, so after n losses the base should hold exactly
// AllLayersFrom(n).
constexpr int kLayers = 8;

std::string LayerName(int i) {
    return "Layer" + std::to_string(i);
}
// The name a copy is looked up by under its base: CopyName(3) is "Layer3Fractured".
std::string CopyName(int i) {
    return LayerName(i) + "Fractured";
}

/// The base's layer objects that stand (active), by name.
std::vector<std::string> Standing(const PlayerBase& base) {
    // Walks the layers by number, not in child order, so the result can be compared directly with
    // AllLayersFrom. A hidden layer and a destroyed one are both left out; tests that must tell
    // them apart look the object up with FindChild.
    std::vector<std::string> names;
    for (int i = 0; i < kLayers; ++i)
        if (const engine::Object* layer = base.Owner().FindChild(LayerName(i)); layer && layer->ActiveSelf())
            names.push_back(layer->Name());
    return names;
}

// AllLayersFrom(6) is Layer6 and Layer7; from 8 on the list is empty.
std::vector<std::string> AllLayersFrom(int first) {
    std::vector<std::string> names;
    for (int i = first; i < kLayers; ++i) names.push_back(LayerName(i));
    return names;
}

// The name goes into the test's name and its failure messages; the trace uses SideName() instead,
// so the side shown as "Opponent" is "Enemy" there.
struct Side {
    std::string name;
    bool player;
    friend void PrintTo(const Side& side, std::ostream* out) { *out << side.name; }
};

// Runs each test once per side. Own() is the base that should suffer and Other() the control that
// should stay whole, so a handler wired to the wrong side fails in both runs.
class BaseSideTest : public BaseSceneTest, public ::testing::WithParamInterface<Side> {
protected:
    bool IsPlayer() const { return GetParam().player; }
    std::string SideName() const { return IsPlayer() ? "Player" : "Enemy"; }
    std::string OtherName() const { return IsPlayer() ? "Enemy" : "Player"; }
    PlayerBase& Own() const { return IsPlayer() ? Player() : Enemy(); }
    PlayerBase& Other() const { return IsPlayer() ? Enemy() : Player(); }
    // The conditional picks the event itself, and Invoke then raises it on the keyboard directly.
    // No key is pressed and no letter is judged, so only the reaction of the bases is under test.
    void Miss() const { (IsPlayer() ? keyboard->OnPlayerMistake : keyboard->OnEnemyMistake).Invoke(); }
};

// Each round looks one step before the delay is over and again one step later. In round 1 that is
// no line and eight layers standing, then one line with 7 left and Layer1 on top.
TEST_P(BaseSideTest, AWrongLetterKnocksTheNextLayerOffThatSidesBaseSixTenthsOfASecondLater) {
    for (int miss = 1; miss <= 3; ++miss) {
        const double missed = Now();
        Miss();
        Wait(0.6 - kStep);
        // Before this miss takes effect only the earlier ones have left a line, hence miss - 1.
        EXPECT_EQ(LayerLines(SideName()).size(), static_cast<std::size_t>(miss - 1)) << "miss " << miss;
        EXPECT_EQ(Standing(Own()), AllLayersFrom(miss - 1));
        Frames(1);
        const auto lines = LayerLines(SideName());
        // Stops the test here on a wrong count, because back() on an empty list is undefined.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(miss));
        EXPECT_NEAR(lines.back()["t"].get<double>(), missed + 0.6, kSameFrame);
        EXPECT_EQ(lines.back()["left"], kLayers - miss);
        EXPECT_EQ(Standing(Own()), AllLayersFrom(miss)) << "the top one goes first";
        EXPECT_NE(Own().Owner().FindChild(CopyName(miss - 1)), nullptr) << "its fractured copy stands in";
        // The copy of this round is still there when the next one starts, which is harmless
        // because each round looks its copy up by number.
        Wait(1.0);
    }
    EXPECT_TRUE(Own().hitted);
    EXPECT_TRUE(LayerLines(OtherName()).empty());
    EXPECT_EQ(Standing(Other()), AllLayersFrom(0));
    EXPECT_FALSE(Other().hitted);
}

// With 5 misses, 3 layers are left. They should go at about 1.5, 1.7 and 1.9 s after the win, with
// 2, 1 and 0 left, and the event should follow at 2.1 s.
TEST_P(BaseSideTest, ALostBattleBlowsTheBaseApartLayerByLayerWithTheHapticPatternThenRaisesItsEvent) {
    // A few layers are gone already: the explosion takes the ones left, in order.
    constexpr int misses = 5;
    for (int i = 0; i < misses; ++i) {
        Miss();
        // Longer than the 0.6 s delay, so each layer is gone before the next wrong letter.
        Wait(0.7);
    }
    Wait(2.0);  // the copies are gone
    // The trace keeps everything since the start of the test, so these two counts mark where the
    // explosion's own lines begin.
    const std::size_t before = LayerLines(SideName()).size();
    const std::size_t hapticsBefore = trace.LinesOfKind("haptic").size();
    int ownHeard = 0, otherHeard = 0;
    (IsPlayer() ? BaseController::OnPlayerBaseFullyDestroyed : BaseController::OnEnemyBaseFullyDestroyed) +=
        [&ownHeard] { ++ownHeard; };
    (IsPlayer() ? BaseController::OnEnemyBaseFullyDestroyed : BaseController::OnPlayerBaseFullyDestroyed) +=
        [&otherHeard] { ++otherHeard; };

    // A side loses when the other one wins: the player's base is blown up by OnEnemyWin, the
    // opponent's by OnPlayerWin.
    const double won = Now();
    (IsPlayer() ? TurnsManager::Instance().OnEnemyWin : TurnsManager::Instance().OnPlayerWin).Invoke();
    Wait(1.5 - kStep);
    EXPECT_EQ(LayerLines(SideName()).size(), before) << "nothing before 1.5 s";
    // Reaches about 4.5 s after the win, well past the event at 2.1 s, so a surplus layer, haptic
    // or second event would be caught too.
    Wait(3.0);

    // The zero point for the layer and haptic times below.
    const double start = won + 1.5;
    const auto lines = LayerLines(SideName());
    constexpr int left = kLayers - misses;
    // The loop below indexes from before up to before + left - 1, so a short list has to end the
    // test first.
    ASSERT_EQ(lines.size(), before + left);
    for (int i = 0; i < left; ++i) {
        const auto& line = lines[before + static_cast<std::size_t>(i)];
        // The first goes at the timers' next update, the rest every 0.2 s.
        EXPECT_NEAR(line["t"].get<double>(), i == 0 ? start + kStep : start + 0.2 * i, kSameFrame) << i;
        // Counts down to zero: 2, 1, 0 for the three layers.
        EXPECT_EQ(line["left"], left - 1 - i);
    }
    EXPECT_TRUE(Standing(Own()).empty());

    auto haptic = trace.LinesOfKind("haptic");
    // Drops the haptics played before the win, so that index 0 is the first one of the explosion.
    haptic.erase(haptic.begin(), haptic.begin() + static_cast<std::ptrdiff_t>(hapticsBefore));
    // The times count from the start of the explosion, not from the previous haptic: the heavy one
    // falls 1.9 s after the win, and the last light one at 2.1 s.
    const std::vector<std::pair<std::string, double>> pattern = {
        {"heavy", 0.4}, {"light", 0.5}, {"light", 0.55}, {"light", 0.6}};
    ASSERT_EQ(haptic.size(), pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        EXPECT_EQ(haptic[i]["name"], pattern[i].first) << i;
        EXPECT_NEAR(haptic[i]["t"].get<double>(), start + pattern[i].second, kSameFrame) << i;
    }

    const std::string event = IsPlayer() ? "OnPlayerBaseFullyDestroyed" : "OnEnemyBaseFullyDestroyed";
    const auto raised = Times("event", event);
    ASSERT_EQ(raised.size(), 1u);
    // Measured from the last layer's traced time: the third goes at start + 0.4, so the event is
    // due at start + 0.6.
    EXPECT_NEAR(raised[0], lines.back()["t"].get<double>() + 0.2, kSameFrame) << "0.2 s after the last layer";
    EXPECT_EQ(ownHeard, 1);
    EXPECT_EQ(otherHeard, 0);
    // The log line belongs to the player's base alone, so the run for the opponent expects it to
    // be absent.
    EXPECT_EQ(log.Has(engine::LogLevel::Info, "Player base destroyed"), IsPlayer());
    EXPECT_EQ(Standing(Other()), AllLayersFrom(0));
}

// With no layer to take, the explosion still marks the base as hit but plays no haptic, writes no
// layer line and raises no event.
TEST_P(BaseSideTest, AnEmptyBaseThatLosesOnlyCountsAsHit) {
    // Empties only the base's list. The eight child objects stay in the scene, which is why
    // Standing() still finds them all at the end.
    Own().layers.clear();
    int heard = 0;
    (IsPlayer() ? BaseController::OnPlayerBaseFullyDestroyed : BaseController::OnEnemyBaseFullyDestroyed) +=
        [&heard] { ++heard; };
    (IsPlayer() ? TurnsManager::Instance().OnEnemyWin : TurnsManager::Instance().OnPlayerWin).Invoke();
    // The extra step is needed because the first explosion step runs at the timers' update after
    // 1.5 s.
    Wait(1.5 + kStep);
    EXPECT_TRUE(Own().hitted) << "the explosion started";
    // Time enough for haptics and the event to show up if the empty base did start them.
    Wait(3.0);
    EXPECT_TRUE(haptics.Impacts().empty());
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(Times("event", "OnPlayerBaseFullyDestroyed").empty());
    EXPECT_TRUE(Times("event", "OnEnemyBaseFullyDestroyed").empty());
    EXPECT_TRUE(trace.LinesOfKind("layer").empty());
    EXPECT_FALSE(log.Has(engine::LogLevel::Info, "Player base destroyed"));
    EXPECT_EQ(Standing(Own()), AllLayersFrom(0)) << "the objects were never its layers";

    // The same rule through a direct call, without the battle's timers: ExplodeNext on an empty
    // list takes nothing but still sets hitted.
    Other().layers.clear();
    Other().ExplodeNext();
    EXPECT_TRUE(Other().hitted);
}

// The last argument turns the side's name into the test's suffix, so it has to be unique and made
// of characters allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Sides, BaseSideTest,
                         ::testing::Values(Side{"Player", true}, Side{"Opponent", false}),
                         [](const auto& param) { return param.param.name; });

using BaseLayerTest = BaseSceneTest;

// An entry whose object no longer exists uses up one call without a copy or a trace line; the next
// call goes on with the next layer.
TEST_F(BaseLayerTest, ALayerGoneAlreadyIsDroppedWithoutACopy) {
    PlayerBase& base = Player();
    // Destroys the object behind the base's back: its entry stays in the list until ExplodeNext
    // comes to it.
    GetScene().DestroyImmediate(*base.Owner().FindChild(LayerName(0)));
    base.ExplodeNext();
    // The dead entry alone was removed, 8 to 7.
    EXPECT_EQ(base.layers.size(), 7u);
    EXPECT_EQ(base.Owner().FindChild(CopyName(0)), nullptr);
    EXPECT_TRUE(trace.LinesOfKind("layer").empty()) << "nothing was knocked off";
    base.ExplodeNext();
    ASSERT_EQ(LayerLines("Player").size(), 1u);
    // The second call takes Layer1, so 7 entries become 6.
    EXPECT_EQ(LayerLines("Player")[0]["left"], 6);
    EXPECT_EQ(Standing(base), AllLayersFrom(2));
}

// The fractured copy is optional: without one the layer is still hidden, counted in the trace and
// destroyed later.
TEST_F(BaseLayerTest, ALayerWithoutAFracturedCopyJustDisappears) {
    PlayerBase& base = Player();
    base.layers.front()->fracturedCopy = {};
    // Counted before the call. The hidden layer remains a child for now, so an equal count
    // afterwards means that nothing was added.
    const std::size_t children = base.Owner().ChildCount();
    base.ExplodeNext();
    EXPECT_EQ(Standing(base), AllLayersFrom(1));
    EXPECT_EQ(base.Owner().ChildCount(), children) << "no copy";
    EXPECT_EQ(LayerLines("Player").size(), 1u);
    // The checks at 0.15 s and 0.25 s enclose the 0.2 s between hiding the layer and destroying
    // it.
    Wait(0.15);
    EXPECT_NE(base.Owner().FindChild(LayerName(0)), nullptr) << "hidden first";
    Wait(0.1);
    EXPECT_EQ(base.Owner().FindChild(LayerName(0)), nullptr) << "destroyed 0.2 s later";
}

// The copy becomes a child of the base at the layer's world position, but keeps its template's own
// local rotation and so turns along with the base.
TEST_F(BaseLayerTest, TheCopyTakesTheLayersPlaceTurnedAsItsTemplateAndGoesAfterTwoSeconds) {
    PlayerBase& base = Player();
    const engine::Object& layer = *base.Owner().FindChild(LayerName(0));
    // Read before the base is turned. It can still serve as the expected place because a turn
    // about the vertical axis does not move a layer that sits on that axis.
    const glm::vec3 where = layer.Position();
    base.Owner().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));  // a turned base
    base.ExplodeNext();
    engine::Object* copy = base.Owner().FindChild(CopyName(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &base.Owner());
    EXPECT_LT(glm::distance(copy->Position(), where), 1e-5f);
    // glm's quaternion takes w first, so this is the identity: no turn relative to the base,
    // whatever the base's own rotation.
    EXPECT_EQ(copy->LocalRotation(), glm::quat(1, 0, 0, 0));
    // Looks at 1.95 s and 2.05 s, on either side of the two seconds.
    Wait(1.95);
    EXPECT_NE(base.Owner().FindChild(CopyName(0)), nullptr);
    Wait(0.1);
    EXPECT_EQ(base.Owner().FindChild(CopyName(0)), nullptr);
}

// The dissolve starts about one second into the copy's two and takes one second, so it ends as the
// copy goes. The test also makes sure that it works on a material of the copy's own.
TEST_F(BaseLayerTest, ThePiecesDissolveAwayInTheCopysLastSecond) {
    PlayerBase& base = Player();
    base.ExplodeNext();
    engine::Object& copy = *base.Owner().FindChild(CopyName(0));
    const auto effects = copy.GetComponentsInChildren<tarvel::Effects::DissolveEffect>();
    ASSERT_EQ(effects.size(), 1u) << "the ring is one material: one effect for the copy";
    // Materials are compared by pointer here: the pieces must share this very object, or a single
    // effect could not dissolve them all.
    const auto& material = effects[0]->material;
    for (auto* renderer : copy.GetComponentsInChildren<engine::render::MeshRenderer>())
        EXPECT_EQ(renderer->SharedMaterial(), material) << "every piece dissolves with it";
    // A ring still standing is the control: if the copy shared its material, the whole base would
    // fade along with the pieces.
    const auto* standing = base.Owner().FindChild(LayerName(1))->GetComponent<engine::render::MeshRenderer>();
    EXPECT_NE(standing->SharedMaterial(), material) << "its own copy: the standing rings stay whole";
    Wait(1.0);
    EXPECT_FALSE(effects[0]->IsDissolving());
    Wait(0.5);
    EXPECT_TRUE(effects[0]->IsDissolving());
    // Half a second after its start the one-second run is half done; the tolerance leaves room for
    // the start falling on a frame.
    EXPECT_NEAR(material->GetFloat(engine::render::Material::DISSOLVE_AMOUNT), 0.5f, 0.02f);
    EXPECT_EQ(standing->SharedMaterial()->GetFloat(engine::render::Material::DISSOLVE_AMOUNT), 0.0f);
}

/// The world positions of the pieces of a copy.
std::vector<glm::vec3> PiecePositions(const engine::Object& copy) {
    std::vector<glm::vec3> positions;
    // Positions come in child order, so two calls on the same copy can be compared piece by piece.
    for (const engine::Object* piece : copy.Children()) positions.push_back(piece->Position());
    return positions;
}

// Drops the height, so that falling does not count as moving outward.
glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// Two layers are taken one after the other, the second only once the first copy has gone, so both
// bursts are checked without old pieces in the way.
TEST_F(BaseLayerTest, ThePiecesBurstAwayFromTheLayersCentreAndSettleOnTheGround) {
    PlayerBase& base = Player();
    for (int layer = 0; layer < 2; ++layer) {
        base.ExplodeNext();
        engine::Object& copy = *base.Owner().FindChild(CopyName(layer));
        // Centre and starting places are read before a frame has run, while the pieces still form
        // the ring.
        const glm::vec3 center = copy.Position();
        const auto from = PiecePositions(copy);
        ASSERT_GE(from.size(), 4u);
        Wait(0.25);
        const auto to = PiecePositions(copy);
        for (std::size_t i = 0; i < from.size(); ++i) {
            // The direction from the centre to the piece's starting place. It needs pieces that
            // lie off the vertical axis, since a zero vector cannot be normalised.
            const glm::vec2 out = glm::normalize(Flat(from[i] - center));
            // The part of the way travelled along that direction: for out (1, 0) and a move of
            // (0.3, 0.1) it is 0.3, and a piece flying inward gives a negative number.
            const float moved = glm::dot(Flat(to[i] - from[i]), out);
            EXPECT_GT(moved, 0.1f) << "layer " << layer << " piece " << i << " moves outward";
        }
        // Brings the copy to 1.85 s, late enough for the pieces to have settled but before it is
        // destroyed at 2 s. After the next wait the reference to it must not be used.
        Wait(1.6);
        for (const glm::vec3& at : PiecePositions(copy)) {
            // Allows a resting piece to sink slightly below zero height, as contacts in a physics
            // engine may.
            EXPECT_GT(at.y, -0.02f) << "on the floor, not through it";
            EXPECT_LT(std::abs(at.x), 4.0f);
            EXPECT_LT(std::abs(at.z), 2.0f);
        }
        Wait(0.3);
        EXPECT_EQ(base.Owner().FindChild(CopyName(layer)), nullptr);
    }
    EXPECT_EQ(Standing(base), AllLayersFrom(2));
    EXPECT_EQ(Standing(Enemy()), AllLayersFrom(0)) << "flying pieces knock nothing else off";
}

// Leaving out the debris physics must change only the motion: the trace line, the copy and its
// two-second life stay the same.
TEST_F(BaseLayerTest, WithDebrisPhysicsLeftOutThePiecesStayPutButStillGoOnTime) {
    // Has to come before the layer is knocked off, because the copy is made without bodies rather
    // than having them removed.
    tarvel::SceneSetup::SimulateDebris(*world, false);
    EXPECT_TRUE(world->SimulatesLayer(tarvel::SceneSetup::BASE_SOLID_LAYER)) << "the pedestal stays";
    PlayerBase& base = Player();
    base.ExplodeNext();
    EXPECT_EQ(LayerLines("Player").size(), 1u);
    engine::Object& copy = *base.Owner().FindChild(CopyName(0));
    const auto from = PiecePositions(copy);
    EXPECT_TRUE(copy.GetComponentsInChildren<engine::physics::RigidBody>().empty()) << "left out: not made";
    Wait(1.9);
    // Exact equality is meant: with no bodies nothing may move the pieces at all.
    EXPECT_EQ(PiecePositions(copy), from);
    Wait(0.15);
    EXPECT_EQ(base.Owner().FindChild(CopyName(0)), nullptr);

    // A base rebuilt meanwhile has its rings without the blocks that only the pieces meet.
    controller->CreateNewBases(true, false);
    // Fetched through Player() again, since the rebuild has replaced the base that the earlier
    // reference was taken from.
    const engine::Object& ring = *Player().Owner().FindChild(LayerName(0));
    EXPECT_EQ(ring.ChildCount(), 0u);
    EXPECT_TRUE(ring.GetComponent<engine::physics::BoxCollider>()->IsTrigger()) << "its floor trigger stays";
    EXPECT_EQ(Standing(Player()), AllLayersFrom(0));
}

// The epicentre only selects which bodies are reached, while the push points away from the layer.
// The near body is placed between the two so that these directions are opposite.
TEST_F(BaseLayerTest, AnExplosionPushesTheBodiesNearItsEpicentreAwayFromTheLayer) {
    // Not used by the game's own flows, but a layer can blow up what lies around it.
    auto& layer = *Player().layers.front();
    const glm::vec3 center = layer.Owner().Position();
    const auto body = [&](const char* name, const glm::vec3& at) -> engine::Object& {
        engine::Object& object = GetScene().CreateObject(name);
        object.SetPosition(at);
        // Without gravity, any vertical speed must come from the explosion.
        object.AddComponent<engine::physics::RigidBody>().SetUseGravity(false);
        object.AddComponent<engine::physics::SphereCollider>(0.05f);
        return object;
    };
    // With the layer at z = 0, this body at 0.3 and the epicentre at 0.6, a push from the
    // epicentre would give a negative z speed and a push from the layer a positive one.
    engine::Object& near = body("Near", center + glm::vec3(0, 0, 0.3f));
    // Lies at radius + 1.0 from the layer and therefore radius + 0.4 from the epicentre, out of
    // reach of either.
    engine::Object& far = body("Far", center + glm::vec3(0, 0, layer.explosionRadius + 1.0f));
    layer.CreateExplosion(center + glm::vec3(0, 0, 0.6f));  // beyond the body
    // The push shows in the velocity only after the world has stepped.
    Frames(1);
    const auto& pushed = *near.GetComponent<engine::physics::RigidBody>();
    EXPECT_GT(pushed.Velocity().z, 0.5f) << "away from the layer, not from the epicentre";
    EXPECT_GT(pushed.Velocity().y, 0.0f) << "lifted by the upward modifier";
    EXPECT_EQ(far.GetComponent<engine::physics::RigidBody>()->Velocity(), glm::vec3(0));
    EXPECT_EQ(Standing(Player()), AllLayersFrom(0)) << "the layer itself stays";
}

// A layer that meets the floor swaps itself for its copy. This way bypasses the base's ExplodeNext
// and leaves no layer line in the trace.
TEST_F(BaseLayerTest, ALayerThatReachesTheFloorReplacesItself) {
    PlayerBase& base = Player();
    // Something moving keeps the world stepping; the standing layers touch nothing meanwhile.
    engine::Object& ball = GetScene().CreateObject("Ball");
    ball.SetPosition({0, 3, 1.5f});
    ball.AddComponent<engine::physics::RigidBody>();
    ball.AddComponent<engine::physics::SphereCollider>(0.1f);
    // Shows first that a stepping world alone does not set off the standing layers; otherwise the
    // later swap would prove nothing.
    Wait(0.3);
    EXPECT_EQ(Standing(base), AllLayersFrom(0));
    EXPECT_EQ(base.Owner().FindChild(CopyName(3)), nullptr);

    engine::Object& layer = *base.Owner().FindChild(LayerName(3));
    // Moved down by hand into the floor's reach instead of being left to fall.
    layer.SetPosition(layer.Position() - glm::vec3(0, 0.6f, 0));
    Frames(2);
    // The reference can still be read because the layer is first switched off, not destroyed at
    // once.
    EXPECT_FALSE(layer.ActiveSelf());
    EXPECT_NE(base.Owner().FindChild(CopyName(3)), nullptr);
    EXPECT_TRUE(trace.LinesOfKind("layer").empty()) << "not knocked off by a wrong letter";
}

// A new word replaces only a base that was hit, 2.1 s after the event; an unhit one stays the same
// object.
TEST_F(BaseLayerTest, ANewWordBringsBackAnUnhitBaseAsItIsAndAHitOneAsAFreshCopy) {
    engine::Object& oldPlayer = Player().Owner();
    engine::Object& enemy = Enemy().Owner();
    const glm::vec3 where = oldPlayer.Position();
    keyboard->OnPlayerMistake.Invoke();
    Wait(0.7);
    // Tells when the old base is really destroyed. The plain reference cannot, and once the object
    // is gone it serves for nothing but its address.
    const engine::Weak<engine::Object> old(oldPlayer);

    TurnsManager::Instance().OnNewWordCreated.Invoke();
    Wait(2.1 - kStep);
    EXPECT_EQ(&Player().Owner(), &oldPlayer) << "not before 2.1 s";
    // The one step that completes the 2.1 s, at which the exchange takes place.
    Frames(1);
    engine::Object& fresh = Player().Owner();
    EXPECT_NE(&fresh, &oldPlayer);
    EXPECT_EQ(fresh.Name(), "PlayerBase");
    EXPECT_EQ(fresh.Parent(), &controller->Owner());
    EXPECT_LT(glm::distance(fresh.Position(), where), 1e-5f);
    EXPECT_TRUE(fresh.ActiveInHierarchy());
    EXPECT_FALSE(Player().hitted);
    EXPECT_EQ(Player().layers.size(), 8u);
    EXPECT_EQ(Standing(Player()), AllLayersFrom(0));
    // The old base is gone by the frame after the exchange.
    Frames(1);
    EXPECT_FALSE(old) << "the damaged one is gone";
    EXPECT_EQ(&Enemy().Owner(), &enemy) << "the unhit one is kept";
    EXPECT_TRUE(enemy.ActiveInHierarchy());

    // The fresh copy takes its layers as the first did.
    keyboard->OnPlayerMistake.Invoke();
    // Proves that the controller now drives the new base: the wrong letter must take Layer0 from
    // it, not from the old one.
    Wait(0.7);
    EXPECT_EQ(Standing(Player()), AllLayersFrom(1));

    // A hit opponent's base comes back fresh and named for its side.
    keyboard->OnEnemyMistake.Invoke();
    Wait(0.7);
    // Called directly, the exchange happens at once, without the 2.1 s that follow a new word.
    controller->CreateNewBases(true, true);
    EXPECT_NE(&Enemy().Owner(), &enemy);
    EXPECT_EQ(Enemy().Owner().Name(), "EnemyBase");
    EXPECT_EQ(Enemy().side, tarvel::Managers::Turn::Enemy);
    EXPECT_TRUE(Enemy().Owner().ActiveInHierarchy());
}

// The two ways to the menu raise different events but must have the same effect on the bases.
struct MenuCase {
    std::string name;
    bool afterBattle;
    friend void PrintTo(const MenuCase& menu, std::ostream* out) { *out << menu.name; }
};

class BaseMenuTest : public BaseSceneTest, public ::testing::WithParamInterface<MenuCase> {};

// Both bases are damaged first. The player's is rebuilt during the event itself, as no frame runs
// before the checks; the opponent's is only hidden and remains marked as hit.
TEST_P(BaseMenuTest, GoingToTheMenuRebuildsThePlayersBaseAndHidesTheOpponents) {
    keyboard->OnPlayerMistake.Invoke();
    keyboard->OnEnemyMistake.Invoke();
    Wait(0.7);
    engine::Object& oldPlayer = Player().Owner();
    engine::Object& oldEnemy = Enemy().Owner();
    auto& turns = TurnsManager::Instance();
    (GetParam().afterBattle ? turns.OnGoToMenuAfterLevel : turns.OnGoToMenuInLevel).Invoke();
    EXPECT_NE(&Player().Owner(), &oldPlayer);
    EXPECT_TRUE(Player().Owner().ActiveInHierarchy());
    EXPECT_EQ(Standing(Player()), AllLayersFrom(0));
    EXPECT_EQ(&Enemy().Owner(), &oldEnemy) << "the opponent's is not rebuilt";
    EXPECT_FALSE(oldEnemy.ActiveSelf());
    // The mark must survive hiding, because it is what makes the next word rebuild this base.
    EXPECT_TRUE(Enemy().hitted);

    // The next word brings it back, fresh.
    turns.OnNewWordCreated.Invoke();
    // Just over the 2.1 s that a new word waits before the bases are exchanged.
    Wait(2.2);
    EXPECT_TRUE(Enemy().Owner().ActiveInHierarchy());
    EXPECT_EQ(Standing(Enemy()), AllLayersFrom(0));
}

INSTANTIATE_TEST_SUITE_P(Ways, BaseMenuTest,
                         ::testing::Values(MenuCase{"InBattle", false}, MenuCase{"AfterBattle", true}),
                         [](const auto& param) { return param.param.name; });

// The instance is claimed when a controller is added and the place is free. One that was added
// while another lived is not called on later, even when the place falls empty.
TEST_F(BaseLayerTest, TheControllerIsTheFirstLiveOneAndItsEventsAreRaisedOnlyWhenHeard) {
    EXPECT_EQ(BaseController::Instance().Get(), controller);
    auto& second = GetScene().CreateObject("Second").AddComponent<BaseController>();
    EXPECT_EQ(BaseController::Instance().Get(), controller);
    // Takes effect at once, so the next line can check the empty place without running a frame.
    GetScene().DestroyImmediate(controller->Owner());
    EXPECT_EQ(BaseController::Instance().Get(), nullptr) << "the second was offered while the first lived";
    auto& third = GetScene().CreateObject("Third").AddComponent<BaseController>();
    EXPECT_EQ(BaseController::Instance().Get(), &third);
    (void)second;

    // Called directly, without an explosion. The events are static, so this part needs them to be
    // free of subscribers.
    third.OnEnemyBaseFinishedExploding();
    third.OnPlayerBaseFinishedExploding();
    EXPECT_TRUE(Times("event").empty()) << "no subscribers: not raised";
    // The log line does not depend on a subscriber, unlike the event and its trace line.
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Player base destroyed"));
    int heard = 0;
    BaseController::OnEnemyBaseFullyDestroyed += [&heard] { ++heard; };
    third.OnEnemyBaseFinishedExploding();
    EXPECT_EQ(heard, 1);
    // One line for two calls: the first call, with nobody listening, left none.
    EXPECT_EQ(Times("event", "OnEnemyBaseFullyDestroyed").size(), 1u);
}

}  // namespace
