// Whole battles through the real scene, read back from the trace: the start-up timeline, the order of
// what one judged letter sets off, the ways a battle ends, and leaving to the menu.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/GameScene.h"
#include "game/scriptable/LanguagePack.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::Managers::Turn;
using tarvel::Managers::TurnsManager;
using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;
using testing_support::Record;
using Strings = std::vector<std::string>;

// Each test starts a game through the fixture, drives it with script lines or direct key presses,
// and compares the trace with an exact list. TraceSize marks a position, and Happenings lists what
// was recorded from there on, so the mark has to be taken after the waits and right before the
// action under test. Turn, health and save state live in the TurnsManager and SaveManager
// instances, which the tests read and sometimes change directly. StartGame comes before any
// script, because the pack and the save file it finds decide which word is served.
class BattleFlowTest : public GameFixture {
protected:
    /// Starts a battle with the word "level" and waits until the player may press (6.5 s after Play).
    void StartLevelBattle() {
        // With a single word in the pack the served word is certain: l, e and v are hits, z is a
        // miss.
        StartGame(PackOptions(DataDir(), "English", {"level"}));
        Script("click PlayButton\nwait 6.5");
    }
};

TEST_F(BattleFlowTest, PlayFromTheMenuFollowsTheStartTimeline) {
    StartGame();
    // Ten seconds runs well past the last expected event at 6.5 s, so a stray later blocker line
    // would show up in the count below.
    Script("click PlayButton\nwait 10\nquit");

    EXPECT_EQ(FirstTime("trigger", "Player_camera"), 0.0);
    EXPECT_EQ(FirstTime("event", "OnNewSessionStarted"), 0.0);
    EXPECT_EQ(FirstTime("trigger", "toGame"), 1.5);
    EXPECT_EQ(FirstTime("event", "OnNewWordCreated"), 1.5);
    EXPECT_EQ(FirstTime("event", "OnPlayerTurnBeginOrRepeat"), 3.5);
    EXPECT_EQ(FirstTime("trigger", "Camera_player"), 4.5);
    EXPECT_EQ(FirstTime("event", "OnCameraComplete"), 6.5);
    const auto blockers = Lines("blocker");
    // Exactly one on and one off: the blocker appears with the word at 1.5 s and goes when the
    // camera completes at 6.5 s, which makes the five seconds without keys.
    ASSERT_EQ(blockers.size(), 2u);
    EXPECT_EQ(blockers[0]["t"], 1.5);
    EXPECT_EQ(blockers[0]["shown"], true);
    EXPECT_EQ(blockers[1]["t"], 6.5);
    EXPECT_EQ(blockers[1]["shown"], false);
    // The first battle of a new player serves the pack's first word with its hint.
    const tarvel::Scriptable::LanguagePack pack = tarvel::Scriptable::LoadLanguagePack(
        tarvel::SceneSetup::ContentRoot() + "/LanguagePacks/English.json");
    // The expected word and hint are read from the shipped pack itself, so the test holds when the
    // pack's contents change.
    const auto words = Lines("word");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0]["word"], engine::text::ToUtf8(pack.Words[0]));
    EXPECT_EQ(words[0]["hint"], engine::text::ToUtf8(pack.Hints[0]));
}

TEST_F(BattleFlowTest, KeysStayBlockedForFiveSecondsAfterTheBattleStarts) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    // 6.4 s and then 0.1 s more put the two presses on either side of the 6.5 s limit.
    Script("click PlayButton\nwait 6.4");
    EXPECT_FALSE(Session().Press(u'l'));
    // A refused press must stop before judging, so the letter is not used up and can be pressed
    // again below.
    EXPECT_TRUE(Lines("judge").empty());
    Script("wait 0.1");
    EXPECT_TRUE(Session().Press(u'l'));
    EXPECT_EQ(Lines("judge").size(), 1u);
}

TEST_F(BattleFlowTest, PlayerHitKeepsTheTurnInOrder) {
    StartLevelBattle();
    const auto from = TraceSize();
    ASSERT_TRUE(Session().Press(u'l'));
    // The turn is ended before the letter is judged; a hit then begins the same side's turn again,
    // which is why no OnEnemyTurnBegin appears.
    EXPECT_EQ(Happenings(from), (Strings{"OnPlayerTurnEnded", "judge l", "OnPlayerTurnBeginOrRepeat",
                                         "blocker on", "OnCorrectChosed", "OnPlayerHitted", "haptic light"}));
    EXPECT_EQ(TurnsManager::Instance().ThisTurn(), Turn::Player);
    EXPECT_EQ(TurnsManager::Instance().HittedCharsCount(), 1);

    // The keys come back 1.25 s after the hit, and a pressed key stays unpressable.
    Script("wait 1.2");
    // The letter e is still unused, so only the blocker can refuse it at 1.2 s.
    EXPECT_FALSE(Session().Press(u'e'));
    Script("wait 0.05");
    // The used l is tried before e: a successful e would bring the blocker back, and a refused l
    // would then prove nothing about used letters.
    EXPECT_FALSE(Session().Press(u'l'));
    EXPECT_TRUE(Session().Press(u'e'));
}

TEST_F(BattleFlowTest, PlayerMissPassesTheTurnInOrderAndTheOpponentAnswers) {
    StartLevelBattle();
    const double missedAt = Now();
    const auto from = TraceSize();
    ASSERT_TRUE(Session().Press(u'z'));
    EXPECT_EQ(Happenings(from),
              (Strings{"OnPlayerTurnEnded", "judge z", "OnWrongChosed", "OnEnemyTurnBegin",
                       "OnEnemyTurnBeginOrRepeat", "blocker on", "OnPlayerMistake", "haptic light"}));
    // One miss costs one heart and leaves 6, so a battle starts with 7.
    EXPECT_EQ(TurnsManager::Instance().PlayerHealth(), 6);

    // The opponent thinks 4 or 5 whole seconds, then presses one key for itself.
    const auto beforeMove = TraceSize();
    // Covers the longer thinking time of 5 s with a little to spare.
    Script("wait 5.1");
    const auto lines = Trace();
    // Keeps the index of the opponent's judge line, because the order check below has to start
    // exactly there.
    std::size_t judged = beforeMove;
    while (judged < lines.size() && lines[judged]["kind"] != "judge") ++judged;
    ASSERT_LT(judged, lines.size()) << "the opponent did not move";
    EXPECT_EQ(lines[judged]["side"], "Enemy");
    const double delay = lines[judged]["t"].get<double>() - missedAt;
    EXPECT_TRUE(std::abs(delay - 4) < 0.01 || std::abs(delay - 5) < 0.01) << delay;

    const std::string letter = lines[judged]["letter"];
    // Whether the opponent hits is not fixed, so the expected order is chosen by the hit flag in
    // the trace. A hit begins its own turn again and a miss hands the turn to the player; in both
    // cases OnEnemyTurnEnded comes last, whereas the player's turn ends before the judging.
    Strings expected =
        lines[judged]["hit"]
            ? Strings{"judge " + letter, "OnEnemyTurnBeginOrRepeat",
                      "blocker on",      "OnCorrectChosed",
                      "OnEnemyHitted",   "haptic light",
                      "OnEnemyTurnEnded"}
            : Strings{"judge " + letter, "OnWrongChosed",  "OnPlayerTurnBegin", "OnPlayerTurnBeginOrRepeat",
                      "blocker on",      "OnEnemyMistake", "haptic light",      "OnEnemyTurnEnded"};
    Strings happened = Happenings(judged);
    // After a move at 4 s the wait goes on for another 1.1 s and may record more, so the list is
    // cut to the expected length. The min keeps resize from padding a short list with empty
    // strings.
    happened.resize(std::min(happened.size(), expected.size()));
    EXPECT_EQ(happened, expected);
    EXPECT_NE(letter, "z") << "the opponent pressed a used letter";
}

TEST_F(BattleFlowTest, LastLetterWinsAddsExperienceAndOpensThePopupFiveSecondsLater) {
    StartLevelBattle();
    // Three presses finish the five-letter word, since l and e each fill both of their places. The
    // 1.25 s waits let the keys come back after a hit.
    ASSERT_TRUE(Session().Press(u'l'));
    Script("wait 1.25");
    ASSERT_TRUE(Session().Press(u'e'));
    Script("wait 1.25");
    const double wonAt = Now();
    const auto from = TraceSize();
    ASSERT_TRUE(Session().Press(u'v'));
    // The first seven entries are those of an ordinary hit; the end of the battle follows only
    // after them, with two saves.
    EXPECT_EQ(Happenings(from), (Strings{"OnPlayerTurnEnded", "judge v", "OnPlayerTurnBeginOrRepeat",
                                         "blocker on", "OnCorrectChosed", "OnPlayerHitted", "haptic light",
                                         "blocker on", "OnWordComplete", "blocker on", "haptic light",
                                         "OnPlayerWin", "save", "OnWrongCameraToSpeech", "save"}));
    // A reference, so the check after the later waits reads the current record and not a copy from
    // this moment.
    const auto& record = SaveManager::Instance().PlayerSave;
    // A new player has 5 points, and the win adds one.
    EXPECT_EQ(record.GetPlayerExp(), 6);
    EXPECT_EQ(record.CompletedWords, std::vector<std::u16string>{u"level"});
    EXPECT_TRUE(TurnsManager::Instance().GameCompleted);

    // The unblock that the winning hit scheduled must not hand the finished battle's keys back.
    Script("wait 2");
    auto* keyboard = tarvel::UI::UIKeyboard::UIKeyboard::Instance().Get();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->BlockerShown());
    EXPECT_FALSE(Session().Press(u'a'));
    // Six seconds after the win in all, past the popup's five: the experience must not be added
    // again.
    Script("wait 4");
    EXPECT_EQ(record.GetPlayerExp(), 6);
    EXPECT_EQ(Lines("trigger", "Player_camera").back()["t"].get<double>(), wonAt);
}

TEST_F(BattleFlowTest, LastHeartLostEndsTheBattleForTheOpponentAndRevealsTheWord) {
    StartLevelBattle();
    // Takes six of the seven hearts, so the next miss costs the last one.
    for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    const auto from = TraceSize();
    ASSERT_TRUE(Session().Press(u'z'));
    // No OnEnemyTurnBegin here, unlike an ordinary miss: the battle ends inside the handling of
    // the wrong letter, and OnPlayerMistake still follows after it.
    EXPECT_EQ(Happenings(from),
              (Strings{"OnPlayerTurnEnded", "judge z", "OnWrongChosed", "blocker on", "OnWordComplete",
                       "blocker on", "haptic light", "OnEnemyWin", "OnWrongCameraToSpeech", "save",
                       "OnHealthEnded", "OnPlayerMistake", "haptic light"}));
    // The turn stays with the side that missed, and no experience is won.
    EXPECT_EQ(TurnsManager::Instance().ThisTurn(), Turn::Player);
    EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), 5);
    // Happenings does not list triggers, so the camera's swing to the winner is checked on its
    // own.
    EXPECT_EQ(Lines("trigger", "Enemy_camera").size(), 1u);
}

TEST_F(BattleFlowTest, LeavingARunningBattleCountsTheWordAndOpensNoPopup) {
    StartGame(PackOptions(DataDir(), "English", {"level", "tiger"}));
    Script("click PlayButton\nwait 7");
    const auto from = TraceSize();
    ASSERT_TRUE(Session().Touch("BackToMenuButton"));
    // Neither side's win event appears, yet OnWordComplete does, so the word counts as played
    // while the experience stays at 5.
    EXPECT_EQ(Happenings(from), (Strings{"OnGoToMenuInLevel", "blocker on", "blocker on", "OnWordComplete",
                                         "blocker on", "haptic light", "save", "OnWrongCameraToSpeech"}));
    EXPECT_EQ(Lines("trigger", "toMenu").size(), 1u);
    EXPECT_EQ(SaveManager::Instance().PlayerSave.CompletedWords, std::vector<std::u16string>{u"level"});
    EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), 5);

    // Play is pressable again, and the next battle takes the next word.
    Script("wait 8\nclick PlayButton\nwait 2");
    const auto words = Lines("word");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1]["word"], "tiger");
}

TEST_F(BattleFlowTest, PlayCannotBePressedTwiceBeforeReturningToTheMenu) {
    StartGame();
    EXPECT_TRUE(Session().Play());
    EXPECT_FALSE(Session().Play());
    EXPECT_EQ(Lines("event", "OnNewSessionStarted").size(), 1u);
}

TEST_F(BattleFlowTest, WordsAreServedInPackOrderAndStartOverWhenAllArePlayed) {
    StartGame(PackOptions(DataDir(), "English", {"cat", "dog", "sun"}));
    // Four battles on three words, so the last one finds every word played.
    for (int battle = 0; battle < 4; ++battle)
        Script("click PlayButton\nwait 7\nclick BackToMenuButton\nwait 1");
    Strings served;
    for (const auto& line : Lines("word")) served.push_back(line["word"]);
    EXPECT_EQ(served, (Strings{"cat", "dog", "sun", "cat"}));
    // Emptied (and saved) when the pack ran out, then the replayed word went in.
    EXPECT_EQ(SaveManager::Instance().PlayerSave.CompletedWords, std::vector<std::u16string>{u"cat"});
}

TEST_F(BattleFlowTest, ARepeatedWordIsServedOnceWithItsFirstHintAndAnEmptyHintIsAHint) {
    const auto pack = DataDir() / "repeats.json";
    // Words[2] repeats "cat", so its hint "Meows" must never be served, and the empty hint of
    // "dog" must not be taken for a missing one.
    std::ofstream(pack) << R"({"Language": "English", "Words": ["cat", "dog", "cat", "sun"],
                              "Hints": ["Purrs", "", "Meows", "Shines"]})";
    tarvel::SceneSetup::SceneOptions options;
    options.packFile = pack.string();
    StartGame(options);
    for (int battle = 0; battle < 4; ++battle)
        Script("click PlayButton\nwait 7\nclick BackToMenuButton\nwait 1");
    Strings served;
    // Reading the hint as a string throws on a null, so "dog: " can only come from a hint that is
    // present and empty.
    for (const auto& line : Lines("word"))
        served.push_back(line["word"].get<std::string>() + ": " + line["hint"].get<std::string>());
    EXPECT_EQ(served, (Strings{"cat: Purrs", "dog: ", "sun: Shines", "cat: Purrs"}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info,
                        pack.string() +
                            R"(: Words[2] "cat" repeats Words[0]; a repeated word is served once, )"
                            "with the hint of its first occurrence"));
}

TEST_F(BattleFlowTest, TheNextWordIsTheFirstUnplayedOneAmongManyPlayedAndOtherPacksWords) {
    // Played in an order of their own, with words of another pack between them: only "tiger" is left.
    std::vector<std::string> words;
    // Makes 676 words, "waa" to "wzz", with "tiger" after them as the last of the pack.
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b) words.push_back(std::string("w") + a + b);
    words.push_back("tiger");
    std::vector<std::u16string> played;
    // Starting one past rbegin skips "tiger"; the rest goes in from "wzz" back to "waa", the
    // reverse of the pack's order.
    for (auto word = words.rbegin() + 1; word != words.rend(); ++word) {
        played.push_back(engine::text::ToUtf16(*word));
        played.push_back(u"кот");
    }
    // The record has to be on disk before StartGame, so that the game starts with these words
    // already played.
    ASSERT_TRUE(
        PlayerSaveFile::Write(SaveManager::SavePath(), Record(5, std::nullopt, played, u"Scout", {})).Ok());
    StartGame(PackOptions(DataDir(), "English", words));
    Script("click PlayButton\nwait 2");
    ASSERT_EQ(Lines("word").size(), 1u);
    EXPECT_EQ(Lines("word")[0]["word"], "tiger");
}

TEST_F(BattleFlowTest, NextBattleStartsAtOnceAndLeavingFromThePopupStoresTheWordAgain) {
    StartGame(PackOptions(DataDir(), "English", {"level", "tiger"}));
    Script("click PlayButton\nwait 6.5");
    for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    ASSERT_TRUE(Session().Press(u'z'));
    Script("wait 5\nnext");
    EXPECT_EQ(Lines("word").size(), 2u);
    // From the popup the next word comes with no delay, unlike the 1.5 s after Play on the menu.
    EXPECT_EQ(Lines("word").back()["t"].get<double>(), Now());
    EXPECT_FALSE(TurnsManager::Instance().GameCompleted);

    // Leaving from the popup after a finished battle: the word goes in a second time.
    for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    Script("wait 6.5\npress z\nwait 5");
    // Both finished battles have already raised this event, so only the growth caused by leaving
    // is compared.
    const auto wordCompleteBefore = Lines("event", "OnWordComplete").size();
    Script("leave");
    EXPECT_EQ(Lines("event", "OnWordComplete").size(), wordCompleteBefore + 1);
    // "tiger" was stored when its battle ended and again on leaving; the list keeps duplicates.
    EXPECT_EQ(SaveManager::Instance().PlayerSave.CompletedWords,
              (std::vector<std::u16string>{u"level", u"tiger", u"tiger"}));
    EXPECT_EQ(Lines("trigger", "Camera_player").back()["t"].get<double>(), Now());
}

}  // namespace
