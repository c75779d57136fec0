// Both rows of hearts in the real scene: a wrong letter empties one heart of the side that pressed
// it, in row order; a new battle fills all fourteen again.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIHeartsPanel.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "support/GameFixture.h"

namespace {

using tarvel::Managers::TurnsManager;
using tarvel::UI::UIHeart;
using tarvel::UI::UIHeartsPanel;
using tarvel::UI::UIKeyboard::UIKeyboard;

/// A row as a text, first heart first: 'F' full, 'e' empty. Checks that the images agree with the flag.
std::string RowOf(const std::vector<engine::Weak<UIHeart>>& hearts) {
    std::string row;
    for (const auto& heart : hearts) {
        const bool fullShown = heart->_full->ActiveSelf() && !heart->_empty->ActiveSelf();
        const bool emptyShown = !heart->_full->ActiveSelf() && heart->_empty->ActiveSelf();
        row += heart->isFull ? (fullShown ? 'F' : '?') : (emptyShown ? 'e' : '?');
    }
    return row;
}

/// The row after `empty` hearts have gone, out of seven.
std::string Emptied(int empty) {
    return std::string(static_cast<std::size_t>(empty), 'e') +
           std::string(static_cast<std::size_t>(7 - empty), 'F');
}

class HeartsTest : public testing_support::GameFixture {
protected:
    void StartWith(const std::vector<std::string>& words, int playerExp = 3, std::uint64_t seed = 11) {
        engine::Random::Seed(seed);
        nlohmann::json pack{{"Language", "English"}, {"Words", words}, {"Hints", nlohmann::json::array()}};
        for (const auto& word : words) pack["Hints"].push_back("hint of " + word);
        const auto path = DataDir() / "pack.json";
        std::ofstream(path) << pack.dump();
        tarvel::Managers::SaveManager::Instance().PlayerSave.SetPlayerExp(playerExp);
        tarvel::SceneSetup::SceneOptions options;
        options.packFile = path.string();
        StartGame(options);
    }

    UIHeartsPanel& Panel() {
        if (!_panel) {
            const auto panels = Game().Scene().FindComponents<UIHeartsPanel>(true);
            EXPECT_EQ(panels.size(), 1u);
            _panel = panels.front();
        }
        return *_panel;
    }
    std::string PlayerRow() { return RowOf(Panel().PlayerHearts()); }
    std::string EnemyRow() { return RowOf(Panel().EnemyHearts()); }

    std::size_t PanelTriggers(const std::string& trigger) const {
        std::size_t count = 0;
        for (const auto& line : Lines("trigger", trigger)) count += line["on"] == "HeartsPanel" ? 1 : 0;
        return count;
    }

    int Misses(const std::string& side) const {
        int misses = 0;
        for (const auto& line : Lines("judge"))
            if (line["side"] == side && !line["hit"].get<bool>())
                ++misses;
        return misses;
    }

    /// Runs frames until the player may touch a key; false if the battle ended first. Every frame
    /// checks that the opponent's row shows as many empty hearts, from the first on, as the opponent
    /// has lost health.
    bool WaitForThePlayersMoment() {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            const int enemyMisses = 7 - TurnsManager::Instance().EnemyHealth();
            if (EnemyRow() != Emptied(enemyMisses)) {
                ADD_FAILURE() << "after " << enemyMisses << " wrong letters of the opponent: " << EnemyRow();
                return false;
            }
            if (TurnsManager::Instance().GameCompleted)
                return false;
            if (Session().PlayerMayPress())
                return true;
            Game().Frame();
        }
        return false;
    }

    /// The player presses only wrong letters until the battle ends. After each press, the player's row
    /// has lost exactly one more heart, in order, and the opponent's row is as it was.
    void PlayOnlyWrongLetters() {
        const std::u16string& word = UIKeyboard::Instance()->ThisWord;
        int presses = 0;
        while (WaitForThePlayersMoment()) {
            std::string miss;
            for (const auto& key : UIKeyboard::Instance()->Keys())
                if (key && key->Pressable() && word.find(key->_key()) == std::u16string::npos) {
                    miss = engine::text::ToUtf8(std::u16string(1, key->_key()));
                    break;
                }
            ASSERT_FALSE(miss.empty()) << "no wrong letter left to press";
            const std::string enemyBefore = EnemyRow();
            ASSERT_TRUE(Game().Press(miss));
            ++presses;
            EXPECT_EQ(PlayerRow(), Emptied(presses))
                << "after wrong letter " << presses << " (" << miss << ")";
            EXPECT_EQ(EnemyRow(), enemyBefore) << "the player's wrong letter touched the opponent's hearts";
        }
    }

private:
    UIHeartsPanel* _panel = nullptr;
};

TEST_F(HeartsTest, SevenWrongLettersOfThePlayerEmptyThePlayersHeartsOneByOne) {
    StartWith({"thunderbolts"});
    Script("click PlayButton\nwait 2");
    ASSERT_EQ(PlayerRow(), Emptied(0));
    ASSERT_EQ(EnemyRow(), Emptied(0));

    PlayOnlyWrongLetters();
    ASSERT_EQ(Misses("Player"), 7) << "the battle must end on the player's hearts";
    ASSERT_EQ(Lines("event", "OnEnemyWin").size(), 1u);
    // The seventh wrong letter is the one that ends the battle.
    const auto lastJudge = Lines("judge").back();
    EXPECT_EQ(lastJudge["side"], "Player");
    EXPECT_EQ(*FirstTime("event", "OnWordComplete"), lastJudge["t"].get<double>());

    const std::string enemyAtEnd = EnemyRow();
    Script("wait 4");
    EXPECT_EQ(PlayerRow(), Emptied(7)) << "hearts stay as they were after the battle";
    EXPECT_EQ(EnemyRow(), enemyAtEnd);
    EXPECT_EQ(Panel().contentAnimator->CurrentState(), "Hidden") << "the panel played End";
}

TEST_F(HeartsTest, NextBattleRefillsAllFourteenHearts) {
    StartWith({"thunderbolts", "cat"});
    Script("click PlayButton\nwait 2");
    PlayOnlyWrongLetters();
    ASSERT_EQ(Misses("Player"), 7);
    ASSERT_GT(Misses("Enemy"), 0) << "both rows must have lost hearts for the refill to show";
    ASSERT_EQ(PanelTriggers("Begin"), 1u);

    Script("wait 6\nnext\nwait 0.1");
    EXPECT_EQ(PlayerRow(), Emptied(0));
    EXPECT_EQ(EnemyRow(), Emptied(0));
    EXPECT_EQ(PanelTriggers("Begin"), 2u) << "Begin plays again";
    EXPECT_EQ(Panel().contentAnimator->CurrentState(), "Shown");
}

TEST_F(HeartsTest, PanelFollowsTheMistakeEventsNotTheHealthCounts) {
    StartWith({"cat"});
    Script("click PlayButton\nwait 2");
    UIKeyboard& keyboard = *UIKeyboard::Instance();
    keyboard.OnEnemyMistake.Invoke();
    EXPECT_EQ(EnemyRow(), Emptied(1)) << "an opponent's wrong letter empties the opponent's first heart";
    EXPECT_EQ(PlayerRow(), Emptied(0));
    for (int i = 0; i < 3; ++i) keyboard.OnPlayerMistake.Invoke();
    EXPECT_EQ(PlayerRow(), Emptied(3));
    EXPECT_EQ(EnemyRow(), Emptied(1));
    EXPECT_EQ(TurnsManager::Instance().PlayerHealth(), 7) << "nobody lost health: only the panel moved";

    for (int i = 0; i < 6; ++i) keyboard.OnPlayerMistake.Invoke();  // more than the row holds
    EXPECT_EQ(PlayerRow(), Emptied(7));
    EXPECT_EQ(EnemyRow(), Emptied(1));
}

}  // namespace
