// The bases in whole battles: the real game scene with a floor and both bases added to it, played
// through the session, read back from the trace. Each wrong letter of a side takes a layer off that
// side's base 0.6 s later, the loser's base goes 1.5 s after the win, and the next word brings the
// bases back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controllers/BaseController.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/BaseTemplates.h"
#include "scenarios/ScenarioSupport.h"
#include "support/BaseScene.h"

namespace {

using tarvel::Controllers::BaseController;
using tarvel::Managers::TurnsManager;
using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;

constexpr double kSameFrame = 1.5e-3;

class BaseBattleTest : public GameFixture {
protected:
    /// The game with a word the opponent misses often, and the bases on a floor in its scene.
    void StartWithBases() {
        StartGame(PackOptions(DataDir(), "English", {"quizzical", "house"}));
        // The game's own bases, in its arena.
        controller = BaseController::Instance().Get();
        ASSERT_NE(controller, nullptr);
        // Heard, so raised (and traced).
        BaseController::OnPlayerBaseFullyDestroyed += [] {};
        BaseController::OnEnemyBaseFullyDestroyed += [] {};
    }

    /// Plays the battle on with wrong letters only, until it ends.
    void MissUntilTheEnd() {
        const std::u16string word = Session().BattleWord();
        while (!TurnsManager::Instance().GameCompleted) {
            for (char16_t letter : Session().PressableLetters())
                if (word.find(letter) == std::u16string::npos) {
                    Session().Press(letter);
                    break;
                }
            Game().Frame();
        }
    }

    std::vector<double> LayerTimes(const std::string& side) const {
        std::vector<double> times;
        for (const auto& line : Lines("layer"))
            if (line["side"] == side)
                times.push_back(line["t"].get<double>());
        return times;
    }
    std::vector<double> EventTimes(const std::string& name) const {
        std::vector<double> times;
        for (const auto& line : Lines("event", name)) times.push_back(line["t"].get<double>());
        return times;
    }

    BaseController* controller = nullptr;
};

TEST_F(BaseBattleTest, EveryWrongLetterTakesALayerOffItsSideAndTheLosersBaseGoesAfterTheWin) {
    StartWithBases();
    EXPECT_FALSE(controller->_enemyBase->Owner().ActiveInHierarchy()) << "no opponent at the menu";
    Script("click PlayButton\nwait 3.55");
    EXPECT_FALSE(controller->_enemyBase->Owner().ActiveInHierarchy());
    Script("wait 0.05");  // 2.1 s after the word
    EXPECT_TRUE(controller->_enemyBase->Owner().ActiveInHierarchy());
    Script("wait 2.9");

    MissUntilTheEnd();
    Script("wait 5");

    // The player's misses before the end, each answered 0.6 s later on the player's side only.
    const auto playerMisses = EventTimes("OnPlayerMistake");
    const auto enemyMisses = EventTimes("OnEnemyMistake");
    ASSERT_FALSE(playerMisses.empty());
    const auto playerLayers = LayerTimes("Player");
    const auto enemyLayers = LayerTimes("Enemy");
    ASSERT_GE(playerLayers.size(), playerMisses.size());
    for (std::size_t i = 0; i < playerMisses.size(); ++i)
        EXPECT_NEAR(playerLayers[i], playerMisses[i] + 0.6, kSameFrame) << i;
    ASSERT_GE(enemyLayers.size(), enemyMisses.size());
    for (std::size_t i = 0; i < enemyMisses.size(); ++i)
        EXPECT_NEAR(enemyLayers[i], enemyMisses[i] + 0.6, kSameFrame) << i;

    // The loser's base goes layer by layer from 1.5 s after the win; the winner's stands.
    const bool playerLost = !EventTimes("OnEnemyWin").empty();
    const double won = playerLost ? EventTimes("OnEnemyWin").at(0) : EventTimes("OnPlayerWin").at(0);
    const auto& loserLayers = playerLost ? playerLayers : enemyLayers;
    const std::size_t misses = playerLost ? playerMisses.size() : enemyMisses.size();
    ASSERT_EQ(loserLayers.size(), 8u);
    EXPECT_NEAR(loserLayers[misses], won + 1.5 + 1.0 / 60, kSameFrame);
    const auto destroyed =
        EventTimes(playerLost ? "OnPlayerBaseFullyDestroyed" : "OnEnemyBaseFullyDestroyed");
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_NEAR(destroyed[0], won + 1.5 + 0.2 * static_cast<double>(8 - misses), kSameFrame);
    EXPECT_EQ((playerLost ? enemyLayers : playerLayers).size(),
              playerLost ? enemyMisses.size() : playerMisses.size());
    EXPECT_TRUE(EventTimes(playerLost ? "OnEnemyBaseFullyDestroyed" : "OnPlayerBaseFullyDestroyed").empty());
    EXPECT_EQ(log.Has(engine::LogLevel::Info, "Player base destroyed"), playerLost);

    // The next battle: both bases whole again 2.1 s after its word, the damaged ones as fresh copies.
    const engine::Weak<engine::Object> oldPlayer(controller->_playerBase->Owner());
    Game().Session().Next();
    const double word = Now();
    ASSERT_EQ(EventTimes("OnNewWordCreated").back(), word);
    Script("wait 2.1");
    EXPECT_FALSE(controller->_playerBase->hitted);
    EXPECT_EQ(controller->_playerBase->layers.size(), 8u);
    EXPECT_EQ(controller->_enemyBase->layers.size(), 8u);
    EXPECT_TRUE(controller->_enemyBase->Owner().ActiveInHierarchy());
    Script("wait 0.1");
    EXPECT_FALSE(oldPlayer) << "the player's base was hit: replaced";
}

TEST_F(BaseBattleTest, WithoutDebrisPhysicsThePiecesStayWhereTheyAppearedAndGoOnTime) {
    StartWithBases();
    Session().SetDebrisPhysics(false);
    Script("click PlayButton\nwait 6.5");
    ASSERT_TRUE(Session().Press(u'x'));
    Script("wait 0.6");
    ASSERT_EQ(LayerTimes("Player").size(), 1u);
    engine::Object* copy = controller->_playerBase->Owner().FindChild("Layer0Fractured");
    ASSERT_NE(copy, nullptr);
    std::vector<glm::vec3> from;
    for (const engine::Object* piece : copy->Children()) from.push_back(piece->Position());
    Script("wait 1.9");
    ASSERT_NE(controller->_playerBase->Owner().FindChild("Layer0Fractured"), nullptr);
    for (std::size_t i = 0; i < from.size(); ++i) EXPECT_EQ(copy->Child(i).Position(), from[i]) << i;
    Script("wait 0.15");
    EXPECT_EQ(controller->_playerBase->Owner().FindChild("Layer0Fractured"), nullptr);

    // Switched back on, the next layer's pieces fly.
    Session().SetDebrisPhysics(true);
    controller->_playerBase->ExplodeNext();
    copy = controller->_playerBase->Owner().FindChild("Layer1Fractured");
    const glm::vec3 start = copy->Child(0).Position();
    Script("wait 0.3");
    EXPECT_GT(glm::distance(copy->Child(0).Position(), start), 0.1f);
}

}  // namespace
