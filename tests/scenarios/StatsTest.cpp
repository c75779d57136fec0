// The player's stats through the real game: what a win, a loss and a battle left for the menu
// count, per word language and in total, and that they reach stats.json at once; a damaged file is
// kept aside; the Stats card shows them with its bar chart; `simulate` counts only with --save.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/PlayerStats.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/GameSession.h"
#include "game/ui/UIStats/UIStatsCard.h"
#include "scenarios/ScenarioSupport.h"
#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Managers::PlayerStats;
using tarvel::Managers::StatsRecord;
using tarvel::Managers::TurnsManager;
using tarvel::SceneSetup::GameSession;
using testing_support::GameFixture;
using testing_support::PackOptions;
using Screen = GameSession::Screen;

class StatsTest : public GameFixture {
protected:
    /// The words "cat", "dog" and "sun" in that order (in Russian "кот", "дом" and "сон").
    void Start(const std::string& language = "English") {
        StartGame(PackOptions(DataDir(), language,
                              language == "Russian" ? std::vector<std::string>{"кот", "дом", "сон"}
                                                    : std::vector<std::string>{"cat", "dog", "sun"}));
        Script("click PlayButton\nwait 6.5");
    }
    /// Opens every letter of the word: a win with no miss.
    void Win(const std::string& word) {
        for (char16_t letter : engine::text::ToUtf16(word))
            Script("press " + engine::text::ToUtf8(std::u16string(1, letter)) + "\nwait 1.25");
        ASSERT_TRUE(TurnsManager::Instance().GameCompleted);
    }
    /// Down to one heart, then a letter of no word: a loss.
    void Lose() {
        for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
        ASSERT_TRUE(Session().Press(u'z'));
        ASSERT_TRUE(TurnsManager::Instance().GameCompleted);
    }
    void Next() { Script("wait 5\nnext\nwait 5"); }
    /// The stats as the next start would read them.
    std::unique_ptr<PlayerStats> OnDisk() const {
        return PlayerStats::Load((DataDir() / "stats.json").string());
    }
};

TEST_F(StatsTest, AWinALossAndAWinCountThreeBattlesAStreakOfOneAndReachTheFileAtOnce) {
    Start();
    Win("cat");
    Next();
    Lose();
    Next();
    Win("sun");
    const StatsRecord& total = PlayerStats::Instance().Total();
    EXPECT_EQ(total.battles, 3);
    EXPECT_EQ(total.wins, 2);
    EXPECT_EQ(total.losses, 1);
    EXPECT_EQ(total.left, 0);
    EXPECT_EQ(total.currentStreak, 1);
    EXPECT_EQ(total.bestStreak, 1);
    EXPECT_EQ(total.wordsFound, 2) << "both won by opening the last letter";
    EXPECT_EQ(total.missHistogram, (std::array<int, 7>{2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PlayerStats::Instance().Of("English"), total);
    EXPECT_EQ(PlayerStats::Instance().Of("Russian"), StatsRecord{});
    // What a restart reads: the same.
    EXPECT_EQ(OnDisk()->ToJson(), PlayerStats::Instance().ToJson());
    EXPECT_NEAR(OnDisk()->ToJson()["total"]["winRate"].get<double>(), 0.667, 1e-9);
}

TEST_F(StatsTest, ABattleLeftCountsAsLeftAndKeepsTheStreakAndAWinByHeartsFindsNoWord) {
    Start();
    Win("cat");
    Next();
    Script("click BackToMenuButton\nwait 2");  // "dog", left before its end
    StatsRecord total = PlayerStats::Instance().Total();
    EXPECT_EQ(total.battles, 2);
    EXPECT_EQ(total.left, 1);
    EXPECT_EQ(total.losses, 0);
    EXPECT_EQ(total.currentStreak, 1) << "leaving breaks no streak";

    // "sun": a hit, a miss, and the opponent out of hearts: the player wins with the word still
    // hidden.
    Script("click PlayButton\nwait 6.5\npress s\nwait 1.25\npress q\nwait 0.1");
    for (int i = 0; i < 7; ++i) TurnsManager::Instance().ReduceHealthEnemy();
    TurnsManager::Instance().NextTurn();
    Script("wait 1");
    ASSERT_EQ(Lines("event", "OnPlayerWin").size(), 2u) << "the opponent's hearts ended the battle";
    total = PlayerStats::Instance().Total();
    EXPECT_EQ(total.wins, 2);
    EXPECT_EQ(total.currentStreak, 2);
    EXPECT_EQ(total.bestStreak, 2);
    EXPECT_EQ(total.wordsFound, 1);
    EXPECT_EQ(total.missHistogram[1], 1) << "the Q missed";
    // A battle left after its end is no battle left.
    Script("click BackToMenuButton\nwait 2");
    EXPECT_EQ(PlayerStats::Instance().Total().left, 1);
}

TEST_F(StatsTest, EachWordLanguageCountsApartAndInTheTotal) {
    Start("Russian");
    Win("кот");
    EXPECT_EQ(PlayerStats::Instance().Of("Russian").wins, 1);
    EXPECT_EQ(PlayerStats::Instance().Of("English").battles, 0);
    EXPECT_EQ(PlayerStats::Instance().Total().wins, 1);
}

TEST_F(StatsTest, ADamagedFileIsKeptAsideAndTheStatsStartEmpty) {
    std::ofstream(DataDir() / "stats.json") << R"({"total": {"battles": 3)";
    Start();
    Win("cat");
    EXPECT_EQ(PlayerStats::Instance().Total().battles, 1);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(DataDir()))
        if (entry.path().filename().string().starts_with("stats.json.damaged-")) {
            ++aside;
            std::ifstream in(entry.path());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"total": {"battles": 3)");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(OnDisk()->Total().battles, 1);
    EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "Stats file")) << "an error line says so";
}

TEST_F(StatsTest, TheStatsCardShowsTheNumbersAndTheMissesAsBars) {
    Start();
    Win("cat");
    Next();
    Lose();
    Script("wait 5\nleave\nwait 2");
    ASSERT_EQ(Session().Showing(), Screen::Menu);
    Script("click StatsButton\nwait 0.5");
    const auto& card = *Session().Scene().Find("StatsCard")->GetComponent<tarvel::UI::UIStats::UIStatsCard>();
    ASSERT_TRUE(card.IsOpen());
    EXPECT_EQ(card.battlesValue->GetText(), u"2");
    EXPECT_EQ(card.winsValue->GetText(), u"1");
    EXPECT_EQ(card.winRateValue->GetText(), u"50 %");
    EXPECT_EQ(card.streakValue->GetText(), u"0 / 1");
    // The bin of no miss is the tallest bar; the others are slivers on the floor.
    const auto height = [&](std::size_t bin) { return card.bars[bin].bar->WorldRect().Size().y; };
    EXPECT_FLOAT_EQ(height(0), card.barMaxHeight);
    EXPECT_FLOAT_EQ(height(3), card.barMinHeight);
    EXPECT_EQ(card.bars[0].count->GetText(), u"1");
    EXPECT_FALSE(Session().Touch("PlayButton")) << "the card keeps touches off the menu";
    Script("click CloseStatsButton\nwait 0.5");
    EXPECT_FALSE(card.IsOpen());
    EXPECT_TRUE(Session().Touch("PlayButton"));
}

TEST(StatsSimulateTest, SimulateCountsTheBattlesOnlyWithSave) {
    const fs::path dir = testing_support::MakeTempDir("word-duel-stats");
    const testing_support::WordDuelProcess game(dir);
    const std::string data = (dir / "data").string();
    ASSERT_EQ(game.Run({"simulate", "--battles", "2", "--seed", "3", "--data-dir", data}).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir / "data" / "stats.json")) << "the player's stats stay as they are";
    ASSERT_EQ(game.Run({"simulate", "--battles", "2", "--seed", "3", "--save", "--data-dir", data}).exitCode,
              0);
    const auto stats = PlayerStats::Load((dir / "data" / "stats.json").string());
    EXPECT_EQ(stats->Total().battles, 2);
    EXPECT_EQ(stats->Total().wins + stats->Total().losses, 2);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
