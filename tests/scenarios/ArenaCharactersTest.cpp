// The arena's two characters through the real scene and the trace: when they spawn and from which
// templates, how they land on their bases, which animation cues reach which side, the lose that hands a
// body to physics, and the way back to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/CharacterPhysics.h"
#include "game/characters/CharacterUtils.h"
#include "game/controllers/BaseController.h"
#include "game/controllers/CharacterController.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/ArenaScene.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using engine::Object;
using engine::physics::BoxCollider;
using engine::physics::Constraints;
using engine::physics::RigidBody;
using tarvel::Characters::CharacterAnimator;
using tarvel::Controllers::CharacterController;
using tarvel::Managers::SaveManager;
using tarvel::Managers::TurnsManager;
using tarvel::SceneSetup::ArenaPlaces;
using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;
using testing_support::TraceLine;

constexpr double FRAME = 1.0 / 60.0;
/// Where a landed character's feet are: its pedestal's origin (0.1 below the top) plus 0.1.
const glm::vec3 PLAYER_STAND = ArenaPlaces::PLAYER_BASE + glm::vec3(0, ArenaPlaces::PEDESTAL_TOP, 0);
const glm::vec3 ENEMY_STAND = ArenaPlaces::ENEMY_BASE + glm::vec3(0, ArenaPlaces::PEDESTAL_TOP, 0);

class ArenaCharactersTest : public GameFixture {
protected:
    CharacterController& Controller() { return *CharacterController::Instance(); }
    CharacterAnimator& Player() { return *Controller()._playerAnimator; }
    CharacterAnimator& Enemy() { return *Controller()._enemyAnimator; }

    /// A box of the size of a base's pedestal with its top at `top`, standing still; tagged "Base" it is
    /// what a character lands on.
    Object& Block(const glm::vec3& top, const std::string& tag) {
        Object& block = Session().Scene().CreateObject("TestBlock");
        block.SetTag(tag);
        block.SetPosition(top - glm::vec3(0, 0.1f, 0));
        block.AddComponent<BoxCollider>(glm::vec3(0.56f, 0.2f, 0.56f));
        return block;
    }
    /// A small box that falls from `from` (a moving thing to touch a standing character).
    Object& FallingBox(const glm::vec3& from, const std::string& tag) {
        Object& box = Session().Scene().CreateObject("TestFallingBox");
        box.SetTag(tag);
        box.SetPosition(from);
        box.AddComponent<RigidBody>();
        box.AddComponent<BoxCollider>(glm::vec3(0.2f));
        return box;
    }
    void PlaceBothPedestals() {
        Block(PLAYER_STAND, "Base");
        Block(ENEMY_STAND, "Base");
    }

    /// The trace lines of a kind and name written on the object `on`.
    std::vector<TraceLine> On(const std::string& kind, const std::string& name, const std::string& on) const {
        std::vector<TraceLine> found;
        for (const auto& line : Lines(kind, name))
            if (line.value("on", "") == on)
                found.push_back(line);
        return found;
    }
    /// The "land" lines from game time `from` on (the scene's own player character lands in the menu).
    std::vector<TraceLine> LandsSince(double from) const {
        std::vector<TraceLine> found;
        for (const auto& line : Lines("land"))
            if (line["t"].get<double>() >= from)
                found.push_back(line);
        return found;
    }
    /// The same, from game time `from` on.
    std::vector<TraceLine> OnSince(const std::string& kind, const std::string& name, const std::string& on,
                                   double from) const {
        std::vector<TraceLine> found;
        for (const auto& line : On(kind, name, on))
            if (line["t"].get<double>() >= from)
                found.push_back(line);
        return found;
    }
    std::vector<double> Times(const std::vector<TraceLine>& lines) const {
        std::vector<double> times;
        for (const auto& line : lines) times.push_back(line["t"].get<double>());
        return times;
    }
    static RigidBody& BodyOf(CharacterAnimator& character) { return *character.GetComponent<RigidBody>(); }
    /// The height of the top of a character's meshes (a hat included).
    static float TopOf(CharacterAnimator& character) {
        float top = std::numeric_limits<float>::lowest();
        for (auto* renderer : character.Owner().GetComponentsInChildren<engine::render::MeshRenderer>()) {
            const glm::vec3 min = renderer->GetMesh()->BoundsMin(), max = renderer->GetMesh()->BoundsMax();
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec4 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                                      (corner & 4) ? max.z : min.z, 1.0f);
                top = std::max(top, (renderer->Owner().LocalToWorld() * local).y);
            }
        }
        return top;
    }
    /// The body parts of a character: the children of its root with a rigid body of their own.
    static std::vector<Object*> Parts(CharacterAnimator& character) {
        std::vector<Object*> parts;
        for (Object* child : character.Owner().Children())
            if (child->GetComponent<RigidBody>())
                parts.push_back(child);
        return parts;
    }
};

TEST_F(ArenaCharactersTest, BothSpawnTwoSecondsAfterTheWordOpponentFirstAndReplaceTheSceneCharacters) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    Object& initialPlayer = Player().Owner();
    Object& initialEnemy = Enemy().Owner();
    EXPECT_EQ(initialPlayer.Name(), "PlayerCharacter");
    EXPECT_FALSE(initialEnemy.ActiveSelf()) << "the opponent hides until the first battle";
    const engine::Weak<Object> oldPlayer(initialPlayer), oldEnemy(initialEnemy);

    // The character selector put the selected character in at the start: the one a new player
    // starts with, since a new record has none yet.
    ASSERT_EQ(Lines("spawn").size(), 1u);
    EXPECT_EQ(Lines("spawn")[0]["template"], "Scout");
    EXPECT_EQ(Lines("spawn")[0]["t"], 0.0);

    Script("click PlayButton\nwait 4");
    const double wordAt = *FirstTime("event", "OnNewWordCreated");
    auto spawns = Lines("spawn");
    spawns.erase(spawns.begin());
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0]["side"], "Enemy");
    EXPECT_EQ(spawns[1]["side"], "Player");
    EXPECT_DOUBLE_EQ(spawns[0]["t"].get<double>(), wordAt + 2.0);
    EXPECT_DOUBLE_EQ(spawns[1]["t"].get<double>(), wordAt + 2.0);
    EXPECT_EQ(spawns[1]["template"], "Scout");
    EXPECT_FALSE(spawns[1].contains("index"));

    EXPECT_FALSE(oldPlayer) << "the scene's player character was replaced";
    EXPECT_FALSE(oldEnemy) << "the hidden opponent was replaced";
    EXPECT_EQ(Player().Owner().Name(), "PlayerCharacter");
    EXPECT_EQ(Enemy().Owner().Name(), "EnemyCharacter");
    EXPECT_TRUE(Enemy().Owner().ActiveInHierarchy());
    EXPECT_EQ(Player().Owner().Parent(), &Controller().Owner());
    EXPECT_EQ(Enemy().Owner().Parent(), &Controller().Owner());
}

TEST_F(ArenaCharactersTest, EachCharacterLandsOnceOnItsBaseWithinHalfASecond) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    PlaceBothPedestals();
    Script("click PlayButton\nwait 4.2");
    const double spawnedAt = Lines("spawn").back()["t"];

    const auto lands = LandsSince(spawnedAt);
    ASSERT_EQ(lands.size(), 2u);
    std::set<std::string> sides;
    for (const auto& land : lands) {
        sides.insert(land["side"].get<std::string>());
        EXPECT_GT(land["t"].get<double>(), spawnedAt);
        EXPECT_LE(land["t"].get<double>(), spawnedAt + 0.5);
    }
    EXPECT_EQ(sides, (std::set<std::string>{"Player", "Enemy"}));
    EXPECT_EQ(OnSince("trigger", "Land", "PlayerCharacter", spawnedAt).size(), 1u);
    EXPECT_EQ(OnSince("trigger", "Land", "EnemyCharacter", spawnedAt).size(), 1u);

    const struct {
        CharacterAnimator& character;
        glm::vec3 stand;
    } sidesAt[] = {{Player(), PLAYER_STAND}, {Enemy(), ENEMY_STAND}};
    for (const auto& side : sidesAt) {
        SCOPED_TRACE(side.character.Owner().Name());
        EXPECT_TRUE(side.character._physics->HasLanded());
        const glm::vec3 at = side.character.Owner().Position();
        EXPECT_NEAR(at.x, side.stand.x, 1e-5f);
        EXPECT_NEAR(at.y, side.stand.y, 1e-5f);
        EXPECT_NEAR(at.z, side.stand.z, 1e-5f);
        EXPECT_EQ(BodyOf(side.character).GetConstraints(), Constraints::FreezeAll) << "it stops dead";
    }
    // Standing still: nothing moves it on.
    Script("wait 2");
    EXPECT_NEAR(Player().Owner().Position().y, PLAYER_STAND.y, 1e-5f);
    EXPECT_EQ(LandsSince(spawnedAt).size(), 2u);
}

TEST_F(ArenaCharactersTest, OnlyTheFirstContactWithABaseLands) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    // Over the player's base, a block that is not a base catches the player first; the opponent's
    // place has a base.
    const glm::vec3 blockTop = PLAYER_STAND + glm::vec3(0, 0.2f, 0);
    Block(blockTop, "Untagged");
    Block(ENEMY_STAND, "Base");
    Script("click PlayButton\nwait 4.2");
    const double spawnedAt = Lines("spawn").back()["t"];

    // The player came to rest on the block without landing: no trigger, not stopped, not moved.
    EXPECT_FALSE(Player()._physics->HasLanded());
    EXPECT_TRUE(OnSince("trigger", "Land", "PlayerCharacter", spawnedAt).empty());
    EXPECT_EQ(BodyOf(Player()).GetConstraints(), Constraints::FreezeRotationZ);
    EXPECT_NEAR(Player().Owner().Position().y, blockTop.y, 0.05f) << "it rests on the block";

    // Later contacts with a landed character change nothing, from a base or from anything else.
    ASSERT_TRUE(Enemy()._physics->HasLanded());
    const glm::vec3 standing = Enemy().Owner().Position();
    for (const char* tag : {"Base", "Untagged"}) {
        SCOPED_TRACE(tag);
        const std::size_t contactsBefore = Lines("land").size();
        Object& box = FallingBox(ENEMY_STAND + glm::vec3(0, 1.5f, 0), tag);
        Script("wait 0.8");
        // The box (0.2 high) rests on the character, whichever opponent was drawn.
        EXPECT_LT(box.Position().y, TopOf(Enemy()) + 0.15f) << "the box came down onto the character";
        EXPECT_EQ(Lines("land").size(), contactsBefore);
        EXPECT_EQ(OnSince("trigger", "Land", "EnemyCharacter", spawnedAt).size(), 1u);
        EXPECT_EQ(Enemy().Owner().Position(), standing);
        Session().Scene().Destroy(box);
    }
}

/// A record's experience, the front part of the ten opponents its opponents come from (the band of
/// the player's level plus one), and where the band of the player's own level would end.
struct DrawCase {
    int exp;
    int bound;
    int ownLevelBound;
};

class ArenaOpponentDrawTest : public ArenaCharactersTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ArenaOpponentDrawTest, TheOpponentComesFromTheFrontOfTheListForTheLevelAfterThePlayers) {
    const DrawCase c = GetParam();
    const std::vector<std::string> opponents = {"Chef",     "Robot", "Mummy",  "Pirate",  "Alien",
                                                "Skeleton", "Bear",  "Viking", "Vampire", "Demon"};
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    SaveManager::Instance().PlayerSave.SetPlayerExp(c.exp);
    for (int battle = 0; battle < 16; ++battle)
        Script("click PlayButton\nwait 3.6\nclick BackToMenuButton\nwait 1.6");
    int highest = -1, draws = 0;
    for (const auto& spawn : Lines("spawn")) {
        if (spawn["side"] != "Enemy")
            continue;
        ++draws;
        const int index = spawn["index"];
        EXPECT_EQ(spawn["of"], 10);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, c.bound);
        EXPECT_EQ(spawn["template"], opponents[static_cast<std::size_t>(index)]);
        highest = std::max(highest, index);
    }
    EXPECT_EQ(draws, 16);
    EXPECT_GE(highest, c.ownLevelBound) << "the draw reaches past the band of the player's own level";
}

// Level 0 (under 5 points) meets level 1's band, 20 %; a new record (level 1) meets 40 %; level 3
// meets 60 %; level 7 and above the whole list.
INSTANTIATE_TEST_SUITE_P(Levels, ArenaOpponentDrawTest,
                         ::testing::Values(DrawCase{0, 2, 1}, DrawCase{5, 4, 2}, DrawCase{15, 6, 4},
                                           DrawCase{35, 10, 8}),
                         [](const auto& param) { return "exp" + std::to_string(param.param.exp); });

TEST_F(ArenaCharactersTest, MistakesReachTheSideThatMissedOnTheTimersNextUpdate) {
    StartGame(PackOptions(DataDir(), "English", {"feedback"}));
    Script("click PlayButton\nwait 6.5");
    // The player misses every time; the opponent, with seven letters to find, misses sometimes and
    // wins in the end.
    for (int step = 0; step < 4000 && !TurnsManager::Instance().GameCompleted; ++step) {
        if (Session().PlayerMayPress()) {
            ASSERT_TRUE(
                Session().Press(Session().PressableLetters().back()));  // from the end: no letter of the word
        }
        Script("wait 0.05");
    }
    for (const auto& [side, event, on] : {std::tuple{"player", "OnPlayerMistake", "PlayerCharacter"},
                                          std::tuple{"opponent", "OnEnemyMistake", "EnemyCharacter"}}) {
        SCOPED_TRACE(side);
        std::vector<double> expected;
        for (double t : Times(Lines("event", event)))
            expected.push_back(std::round((t + FRAME) * 1000) / 1000);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Times(On("trigger", "Mistake", on)), expected);
    }
}

TEST_F(ArenaCharactersTest, ThinkingStartsASecondAfterATurnBeginsUnlessTheBattleIsOverByThen) {
    StartGame(PackOptions(DataDir(), "English", {"go"}));
    Script("click PlayButton\nwait 6.5");
    ASSERT_TRUE(Session().Press(u'g'));  // a hit: the player's turn again, and the word still open
    Script("wait 1.25");
    ASSERT_TRUE(Session().Press(u'o'));  // the last letter: the battle is won at once
    const double wonAt = Now();
    Script("wait 2");

    std::vector<double> expected;
    for (double t : Times(Lines("event", "OnPlayerTurnBeginOrRepeat")))
        if (t + 1.0 < wonAt)
            expected.push_back(t + 1.0);
    ASSERT_EQ(expected.size(), 2u) << "the turn's start and the repeat after the hit";
    EXPECT_EQ(Times(On("trigger", "turnStart", "PlayerCharacter")), expected)
        << "the repeat at the winning hit thinks no more";
    EXPECT_TRUE(On("trigger", "turnStart", "EnemyCharacter").empty());
    // The winner dances at once: a jump into the state, no trigger.
    EXPECT_EQ(Times(On("state", "dancein", "PlayerCharacter")), std::vector<double>{wonAt});
    EXPECT_TRUE(On("state", "dancein", "EnemyCharacter").empty());
    EXPECT_EQ(Player()._animator->CurrentState(), "dancein");
}

TEST_F(ArenaCharactersTest, TheOpponentThinksOnItsTurnAndDancesWhenItWins) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    Script("click PlayButton\nwait 6.5");
    ASSERT_TRUE(Session().Press(u'q'));  // a miss: the opponent's turn
    const double passedAt = Now();
    Script("wait 1.5");
    EXPECT_EQ(Times(On("trigger", "turnStart", "EnemyCharacter")), std::vector<double>{passedAt + 1.0});

    // One heart left: the player's next miss ends the battle, unless the opponent completes the word.
    for (int i = 0; i < 5; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    for (int step = 0; step < 4000 && !TurnsManager::Instance().GameCompleted; ++step) {
        if (Session().PlayerMayPress()) {
            ASSERT_TRUE(Session().Press(Session().PressableLetters().back()));  // z, y, x...: misses
        }
        Script("wait 0.05");
    }
    const auto won = FirstTime("event", "OnEnemyWin");
    ASSERT_TRUE(won);
    EXPECT_EQ(Times(On("state", "dancein", "EnemyCharacter")), std::vector<double>{*won});
    EXPECT_TRUE(On("state", "dancein", "PlayerCharacter").empty());
}

TEST_F(ArenaCharactersTest, LosingHandsTheBodyToPhysicsAndTheWinnerDances) {
    for (const bool playerLoses : {true, false}) {
        SCOPED_TRACE(playerLoses ? "the player loses" : "the opponent loses");
        StartGame(PackOptions(DataDir(), "English", {"level"}));
        PlaceBothPedestals();
        Script("click PlayButton\nwait 4.5");
        CharacterAnimator& loser = playerLoses ? Player() : Enemy();
        CharacterAnimator& winner = playerLoses ? Enemy() : Player();
        ASSERT_TRUE(loser._physics->HasLanded());
        const std::vector<Object*> parts = Parts(loser);
        ASSERT_GE(parts.size(), 6u);
        const float headBefore = loser.Owner().FindChild("Head")->Position().y;
        std::vector<glm::vec3> before;
        for (Object* part : parts) {
            EXPECT_EQ(part->GetComponent<RigidBody>()->GetConstraints(), Constraints::FreezeAll)
                << part->Name();
            before.push_back(part->Position());
        }

        // What the bases' fully-destroyed events call.
        if (playerLoses)
            Controller().PlayerBaseFullyDestroyed();
        else
            Controller().EnemyBaseFullyDestroyed();
        EXPECT_FALSE(loser._collider->Enabled());
        EXPECT_FALSE(loser._animator->Enabled());
        EXPECT_EQ(BodyOf(loser).GetConstraints(), Constraints::None);
        for (Object* part : parts)
            EXPECT_EQ(part->GetComponent<RigidBody>()->GetConstraints(), Constraints::None);
        EXPECT_EQ(winner._animator->CurrentState(), "dancein");
        EXPECT_TRUE(winner._collider->Enabled());

        // The parts fall under physics alone; the pose of the state machine holds them no more.
        Script("wait 1");
        int moved = 0;
        for (std::size_t i = 0; i < parts.size(); ++i)
            moved += glm::distance(parts[i]->Position(), before[i]) > 0.05f ? 1 : 0;
        EXPECT_GE(2 * moved, static_cast<int>(parts.size())) << "most parts fell or tumbled";
        EXPECT_LT(loser.Owner().FindChild("Head")->Position().y, headBefore - 0.2f) << "the head fell";
        EXPECT_EQ(BodyOf(winner).GetConstraints(), Constraints::FreezeAll) << "the winner stands";
    }
}

TEST_F(ArenaCharactersTest, ACharacterThatLosesBeforeLandingStillFallsApartAndNeverLands) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    PlaceBothPedestals();
    Script("click PlayButton\nwait 3.5");
    ASSERT_EQ(Lines("spawn").size(), 3u);  // the selector's at the start, then both sides' at 3.5
    ASSERT_FALSE(Player()._physics->HasLanded());
    const std::vector<Object*> parts = Parts(Player());
    ASSERT_FALSE(parts.empty());
    const float headBefore = Player().Owner().FindChild("Head")->Position().y;
    Controller().PlayPlayerLoseAnimation();
    EXPECT_FALSE(Player()._collider->Enabled());
    EXPECT_FALSE(Player()._animator->Enabled());
    for (Object* part : parts)
        EXPECT_EQ(part->GetComponent<RigidBody>()->GetConstraints(), Constraints::None);
    Script("wait 0.5");
    EXPECT_LT(Player().Owner().FindChild("Head")->Position().y, headBefore - 0.1f);
    const auto lands = LandsSince(Lines("spawn").back()["t"]);
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_EQ(lands[0]["side"], "Enemy");
    EXPECT_TRUE(OnSince("trigger", "Land", "PlayerCharacter", Lines("spawn").back()["t"]).empty());
}

TEST_F(ArenaCharactersTest, ALosersPartsThatFallOffTheArenaGoThoseOnTheFloorStayAndTheNextWordRespawns) {
    StartGame(PackOptions(DataDir(), "English", {"level", "tiger"}));
    auto& world = engine::physics::PhysicsWorld::Of(Session().Scene());
    Script("click PlayButton\nwait 7");
    ASSERT_TRUE(Player()._physics->HasLanded());
    auto& bases = *tarvel::Controllers::BaseController::Instance();
    const std::size_t layers = bases._playerBase->layers.size();
    const engine::Weak<Object> loser(Player().Owner());
    // The player loses by hearts: the real base blows apart and the character falls to pieces on it.
    for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    Script("wait 3\npress q");
    ASSERT_TRUE(TurnsManager::Instance().GameCompleted);
    Script("wait 4");
    ASSERT_FALSE(Player()._collider->Enabled()) << "handed to physics";

    // One part is knocked over the floor's front edge; the rest stay on the floor or the pedestal.
    Object& thrown = *Player().Owner().FindChild("Head");
    const engine::Weak<Object> thrownHandle(thrown);
    thrown.SetPosition({ArenaPlaces::PLAYER_BASE.x, 1.0f, 3.0f});
    std::vector<engine::Weak<Object>> kept;
    for (Object* part : Parts(Player()))
        if (part != &thrown)
            kept.emplace_back(*part);
    Script("wait 3");
    EXPECT_FALSE(thrownHandle) << "the part that fell off is gone";
    for (const auto& part : kept) {
        ASSERT_TRUE(part) << "a part on the floor stays";
        EXPECT_GT(part->Position().y, -0.5f) << part->Name();
    }
    EXPECT_FALSE(BodyOf(Player()).Enabled()) << "the main body, without a collider, fell and stopped";
    ASSERT_TRUE(loser) << "the character itself stays, with the parts that lie on the floor";
    std::set<std::string> fell;
    for (const auto& line : Lines("fell")) fell.insert(line["on"]);
    EXPECT_EQ(fell, (std::set<std::string>{"Head", "PlayerCharacter"}));
    // Nothing falls for ever: the world comes to rest, and its steps are skipped.
    bool rests = false;
    for (int second = 0; second < 8 && !rests; ++second) {
        const std::int64_t simulated = world.SimulatedSteps();
        Script("wait 1");
        rests = world.SimulatedSteps() == simulated;
    }
    EXPECT_TRUE(rests);

    // The next word brings fresh characters that land, and whole bases.
    const double next = Now();
    Session().Next();
    Script("wait 4.5");
    EXPECT_FALSE(loser);
    const auto lands = LandsSince(next);
    EXPECT_EQ(lands.size(), 2u);
    EXPECT_TRUE(Player()._physics->HasLanded());
    EXPECT_EQ(Parts(Player()).size(), kept.size() + 1);
    EXPECT_EQ(bases._playerBase->layers.size(), layers) << "a fresh base";
    EXPECT_FALSE(bases._playerBase->hitted);
}

TEST_F(ArenaCharactersTest, BackToTheMenuRespawnsThePlayerAndHidesTheOpponent) {
    StartGame(PackOptions(DataDir(), "English", {"level", "tiger", "zebra"}));
    PlaceBothPedestals();
    Script("click PlayButton\nwait 7");
    const engine::Weak<Object> playerBefore(Player().Owner());
    Object& enemyBefore = Enemy().Owner();
    const engine::Weak<Object> enemyHandle(enemyBefore);

    log.Clear();
    const double leftAt = Now();
    ASSERT_TRUE(Session().Touch("BackToMenuButton"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "goToMenu"));
    EXPECT_EQ(Lines("spawn").back()["side"], "Player");
    EXPECT_EQ(Lines("spawn").back()["t"].get<double>(), Now());
    Script("wait 1");
    EXPECT_FALSE(playerBefore) << "a fresh player character";
    EXPECT_EQ(Player().Owner().Name(), "PlayerCharacter");
    ASSERT_TRUE(enemyHandle) << "the opponent is hidden, not destroyed";
    EXPECT_FALSE(enemyBefore.ActiveSelf());
    EXPECT_EQ(&Enemy().Owner(), &enemyBefore);
    const auto lands = LandsSince(leftAt);
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_EQ(lands[0]["side"], "Player") << "the new player character lands again";

    // The next battle's opponent replaces the hidden one.
    Script("wait 7\nclick PlayButton\nwait 4");
    EXPECT_FALSE(enemyHandle);
    EXPECT_TRUE(Enemy().Owner().ActiveInHierarchy());

    // Leaving from the result popup does the same.
    for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    Script("wait 3\npress q\nwait 5");
    const std::size_t spawnsBefore = Lines("spawn").size();
    log.Clear();
    Script("leave");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "goToMenu"));
    EXPECT_EQ(Lines("spawn").size(), spawnsBefore + 1);
    EXPECT_FALSE(Enemy().Owner().ActiveSelf());
}

TEST_F(ArenaCharactersTest, SpawningTheSameTemplateStillMakesAFreshCharacterAtThePlayersPlace) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    // The character selector's first frame stored the selected character's template and spawned it.
    ASSERT_TRUE(Controller().PlayerPrefab());
    EXPECT_EQ(Controller().PlayerPrefab()->name, "Scout");
    ASSERT_EQ(Lines("spawn").size(), 1u);
    const glm::vec3 place = Player().Owner().Position();  // the scene's character fixed the place
    const engine::Template cat = tarvel::Characters::CharacterUtils::GetCharacterDataByName(u"Cat")->Prefab();
    Controller().SpawnNewPlayer(cat);
    const engine::Weak<Object> first(Player().Owner());
    EXPECT_EQ(Player().Owner().Position(), place) << "standing at the player's place at once";
    Controller().SpawnNewPlayer(cat);
    Script("wait 0.1");
    EXPECT_FALSE(first);
    EXPECT_EQ(Lines("spawn").size(), 3u);
    // The stored template is used from then on.
    Controller().SpawnNewPlayer();
    EXPECT_EQ(Lines("spawn").back()["template"], "Cat");
    EXPECT_EQ(Lines("spawn").size(), 4u);
}

TEST_F(ArenaCharactersTest, WithoutMotionTheCharactersHoldStillAndALoserDoesNotFallApart) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    PlaceBothPedestals();
    Session().SetCharacterMotion(false);
    EXPECT_FALSE(Player()._animator->Enabled()) << "the character standing now";
    Script("click PlayButton\nwait 4.5");
    ASSERT_TRUE(Player()._physics->HasLanded()) << "the drop onto the base is physics all the same";
    EXPECT_FALSE(Player()._animator->Enabled()) << "a character spawned later";
    EXPECT_FALSE(Enemy()._animator->Enabled());
    Object& head = *Enemy().Owner().FindChild("Head");
    const glm::vec3 place = head.LocalPosition();
    const glm::quat turn = head.LocalRotation();
    Controller().EnemyBaseFullyDestroyed();
    Script("wait 1");
    // The parts take no part in physics: none leaves its place on the body.
    EXPECT_EQ(head.LocalPosition(), place);
    EXPECT_EQ(head.LocalRotation(), turn);
    EXPECT_FALSE(Enemy()._collider->Enabled());

    Session().SetCharacterMotion(true);
    EXPECT_TRUE(Player()._animator->Enabled());
}

TEST_F(ArenaCharactersTest, TheControllerCreatedLastIsTheInstance) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    CharacterController& first = Controller();
    CharacterController* second = nullptr;
    engine::Scene& scene = Session().Scene();
    scene.Build([&] {
        second = &scene.CreateObject("OtherController").AddComponent<CharacterController>();
        second->_playerAnimator = first._playerAnimator;
        second->_enemyAnimator = first._enemyAnimator;
    });
    EXPECT_EQ(CharacterController::Instance().Get(), second);
}

}  // namespace
