// The pause card and the confirmation card through the real game: a pause stands the battle's time
// still and leaves every line of the rules where an unpaused battle has it; resuming restores the
// time scale in force before, a slider moved meanwhile included; leaving from the card asks first;
// Escape pauses, resumes, cancels a question and asks before quitting.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/scene/GameSession.h"
#include "game/ui/UICard/UIConfirmCard.h"
#include "game/ui/UIPause/UIPauseCard.h"
#include "scenarios/ScenarioSupport.h"
#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using tarvel::SceneSetup::GameSession;
using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;
using Screen = GameSession::Screen;

/// The trace of the game's binary on `script`, seeded, on a fresh data folder in `dir`.
std::vector<nlohmann::json> TraceOf(const fs::path& dir, const std::string& script) {
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const testing_support::Finished run = testing_support::WordDuelProcess(dir).Run(
        {"--headless", "--seed", "11", "--data-dir", (dir / "data").string(), "--script",
         (dir / "script.txt").string(), "--trace", (dir / "trace.jsonl").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<nlohmann::json> lines;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

/// Whether a line belongs to the cards, which only a paused run shows.
bool OfTheCards(const nlohmann::json& line) {
    const std::string on = line.value("on", "");
    return on == "PauseCard" || on == "ConfirmCard";
}

TEST(PauseTraceTest, APauseLeavesEveryLineOfTheRulesWhereAnUnpausedBattleHasIt) {
    const fs::path dir = testing_support::MakeTempDir("word-duel-pause");
    // The English pack opens with "pool": the E misses and hands the turn to the opponent, whose
    // thinking, letter and the camera's moves are all under way when the pause comes.
    const std::string before = "click PlayButton\nwait 7\npress e\nwait 1.2\n";
    const std::string after = "wait 6\npress o\nwait 3\npress a\nwait 8\npress p\nwait 12\n";
    const std::string pause =
        "click PauseButton\nwait 2.5\nclick LeaveBattleButton\nwait 1\nclick CancelButton\nwait 1\n"
        "click ResumeButton\n";
    const auto plain = TraceOf(dir / "plain", before + after);
    const auto paused = TraceOf(dir / "paused", before + pause + after);
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    // The paused run, its one gap taken out: from the pause line to the resume line and the
    // resume's click. Inside the gap nothing of the rules happens: only the cards and their sounds.
    std::vector<nlohmann::json> rest;
    int gaps = 0;
    for (std::size_t i = 0; i < paused.size(); ++i) {
        if (OfTheCards(paused[i]))
            continue;
        if (paused[i]["kind"] != "pause") {
            rest.push_back(paused[i]);
            continue;
        }
        ++gaps;
        const double at = paused[i]["t"];
        for (++i; i < paused.size() && paused[i]["kind"] != "resume"; ++i) {
            const std::string kind = paused[i]["kind"];
            EXPECT_TRUE(kind == "sound" || kind == "trigger" || kind == "state" || kind == "touch")
                << "the rules ran during the pause: " << paused[i].dump();
            EXPECT_EQ(paused[i]["t"], at) << "the time stood still: " << paused[i].dump();
        }
        ASSERT_LT(i, paused.size()) << "the battle was resumed";
        EXPECT_EQ(paused[i]["t"], at);
        if (i + 1 < paused.size() && paused[i + 1]["kind"] == "sound" &&
            paused[i + 1]["name"] == "ButtonClick")
            ++i;
    }
    EXPECT_EQ(gaps, 1);
    ASSERT_GT(plain.size(), 40u);
    ASSERT_EQ(rest.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(rest[i], plain[i]) << "line " << i;
    // The battle ran on well past the pause: judgements, the opponent's turns, the camera.
    std::set<std::string> kinds;
    for (const auto& line : plain) kinds.insert(line["kind"].get<std::string>());
    for (const char* kind : {"judge", "event", "trigger", "blocker"}) EXPECT_TRUE(kinds.count(kind)) << kind;
}

class PauseTest : public GameFixture {
protected:
    void StartBattle() {
        StartGame(PackOptions(DataDir(), "English", {"cat", "dog", "sun"}));
        Script("click PlayButton\nwait 7");
        ASSERT_EQ(Session().Showing(), Screen::Battle);
    }
    tarvel::UI::UIPause::UIPauseCard& Card() { return *tarvel::UI::UIPause::UIPauseCard::Instance(); }
};

TEST_F(PauseTest, ResumeRestoresTheTimeScaleInForceBeforeAndASliderMovedMeanwhile) {
    StartBattle();
    engine::Time::SetTimeScale(1.5f);
    Script("click PauseButton");
    EXPECT_EQ(Session().Showing(), Screen::Pause);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    const double paused = Now();
    Script("wait 3");
    EXPECT_EQ(Now(), paused) << "game time stands still";
    EXPECT_TRUE(Session().CanPress("ResumeButton"));
    Script("click ResumeButton\nwait 1");
    EXPECT_EQ(engine::Time::TimeScale(), 1.5f);
    EXPECT_NEAR(Now() - paused, 1.5, 1e-3);

    // The debug slider moved while paused takes effect at the resume, not before.
    Session().SetDebugTools(true);
    Script("click PauseButton");
    Session().Scene().Find("TimeScaleSlider")->GetComponent<engine::ui::Slider>()->SetValue(2.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Script("click ResumeButton");
    EXPECT_EQ(engine::Time::TimeScale(), 2.0f);
    EXPECT_EQ(Lines("pause").size(), 2u);
    EXPECT_EQ(Lines("resume").size(), 2u);
}

TEST_F(PauseTest, LeavingFromTheCardAsksFirstAndYesLeavesAsTheMenuButtonDoes) {
    StartBattle();
    Script("click PauseButton\nwait 0.5\nclick LeaveBattleButton\nwait 0.5");
    EXPECT_EQ(Session().Showing(), Screen::Confirm);
    EXPECT_FALSE(Session().Touch("ResumeButton")) << "the question lies over the card";
    Script("click CancelButton\nwait 0.5");
    EXPECT_EQ(Session().Showing(), Screen::Pause);
    EXPECT_TRUE(Lines("event", "OnGoToMenuInLevel").empty());

    Script("click LeaveBattleButton\nwait 0.5\nclick ConfirmButton");
    EXPECT_FALSE(Session().Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    const auto trace = Trace();
    std::vector<std::string> order;
    for (const auto& line : trace)
        if (line["kind"] == "resume" || line.value("name", "") == "OnGoToMenuInLevel")
            order.push_back(line["kind"]);
    EXPECT_EQ(order, (std::vector<std::string>{"resume", "event"})) << "the time back, then the leave";
    Script("wait 2");
    EXPECT_EQ(Session().Showing(), Screen::Menu);
}

TEST_F(PauseTest, EscapePausesResumesCancelsAndAsksBeforeQuitting) {
    StartBattle();
    Script("key Escape");  // the keyboard's way in, as the window's
    EXPECT_EQ(Session().Showing(), Screen::Pause);
    Script("wait 0.5\nclick LeaveBattleButton\nwait 0.5");
    Session().Escape();
    EXPECT_EQ(Session().Showing(), Screen::Pause) << "Escape takes the question back";
    Session().Escape();
    EXPECT_EQ(Session().Showing(), Screen::Battle);
    EXPECT_FALSE(Session().Paused());

    Script("click BackToMenuButton\nwait 2");  // the menu button still leaves at once
    ASSERT_EQ(Session().Showing(), Screen::Menu);
    EXPECT_FALSE(Session().Pause()) << "the menu has no time to stop";
    Script("key Escape");
    ASSERT_EQ(Session().Showing(), Screen::Confirm);
    Script("click CancelButton\nwait 0.5");
    EXPECT_FALSE(Session().QuitAsked());
    Session().Escape();
    Script("wait 0.5\nclick ConfirmButton\nclick PlayButton");
    EXPECT_TRUE(Session().QuitAsked());
    EXPECT_TRUE(Lines("event", "OnNewSessionStarted").size() == 1u) << "the script ended at the yes";
}

}  // namespace
