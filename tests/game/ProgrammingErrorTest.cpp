// Two tiers of failure in the game: a broken invariant (a required reference missing, a letter
// without its key) stops the game with the reason as an error line that reaches the trace; what the
// game treats as optional (the speech bubble) is skipped and play goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "game/controllers/TurnController.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "support/GameFixture.h"

namespace {

using tarvel::Controllers::TurnController;
using tarvel::UI::UIKeyboard::UIKeyboard;

class ProgrammingErrorTest : public testing_support::GameFixture {
protected:
    // Reads one JSON value per line. parse throws on a malformed line, so a trace cut off in the
    // middle of a line fails the test instead of being skipped.
    static std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST_F(ProgrammingErrorTest, APressOfALetterWithoutAKeyStopsWithTheReasonInTheTrace) {
    StartGame();
    TurnController::Instance()->RestartTurn();
    const std::filesystem::path tracePath = DataDir() / "dying-trace.jsonl";
    // The block runs in a child process that dies, so nothing it changes in memory comes back
    // here. The trace is therefore opened inside the block and goes to a file, which the parent
    // can read afterwards.
    EXPECT_DEATH(
        {
            std::ofstream file(tracePath);
            engine::Trace::Open(file);
            UIKeyboard::Instance()->SetButtonCheckedByChar(u'1');
        },
        "fatal: UIKeyboard::SetButtonCheckedByChar: 0 keys carry the letter '1'");

    const auto lines = ReadTrace(tracePath);
    ASSERT_FALSE(lines.empty()) << "the trace was flushed before the end";
    // The reason has to be the last line: nothing may be logged after the fatal error.
    const nlohmann::json& last = lines.back();
    EXPECT_EQ(last["kind"], "log");
    EXPECT_EQ(last["level"], "error");
    EXPECT_EQ(last["text"], "fatal: UIKeyboard::SetButtonCheckedByChar: 0 keys carry the letter '1'");
    for (const auto& line : lines) EXPECT_NE(line["kind"], "judge") << "nothing was pressed";
}

TEST_F(ProgrammingErrorTest, ABattleWithoutAWordPackStops) {
    StartGame();
    // Taking the pack away after StartGame() leaves RestartTurn() as the step that has to notice
    // it is missing.
    TurnController::Instance()->LanguagePack = nullptr;
    EXPECT_DEATH(TurnController::Instance()->RestartTurn(), "fatal: TurnController: no word pack is set");
}

TEST_F(ProgrammingErrorTest, WithoutASpeechBubbleLettersAreJudgedAsEver) {
    StartGame();
    engine::Object* bubble = Game().Scene().Find("SpeechBubble");
    ASSERT_NE(bubble, nullptr);
    // The bubble goes before RestartTurn(), so the whole turn, its start included, runs without
    // it.
    Game().Scene().DestroyImmediate(*bubble);
    TurnController::Instance()->RestartTurn();
    UIKeyboard& keyboard = *UIKeyboard::Instance();
    // The first letter of the current word is certain to be in it, so the press must be judged a
    // hit whatever word was drawn.
    const char16_t inWord = keyboard.ThisWord.front();
    keyboard.SetButtonCheckedByChar(inWord);

    // One press must give exactly one judgement and one hit event, the same as with the bubble
    // present.
    const auto judged = Lines("judge");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_TRUE(judged[0]["hit"].get<bool>());
    EXPECT_EQ(Lines("event", "OnPlayerHitted").size(), 1u);
}

}  // namespace
