// The game's sound cues through the real scene, headless: which sounds a hit, a miss, a win, a loss
// and an unlock bring, at which moment of the trace and on which side; the hit's chime rising in a
// row; and seeded battles that draw the same numbers with a sound back end or without.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/controllers/BaseController.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::TurnsManager;
using testing_support::GameFixture;
using testing_support::PackOptions;
using testing_support::TraceLine;

constexpr double FRAME = 1.0 / 60;
constexpr double MISTAKE_DELAY = tarvel::Controllers::BaseController::MISTAKE_DELAY;
constexpr double EXPLODE_DELAY = tarvel::Controllers::BaseController::EXPLODE_DELAY;

/// A sound expected at a moment: `offset` seconds after the first trace line of `kind` (and `name`,
/// and "on" `on`, when given), to a frame or to `within` seconds either way.
struct Expected {
    std::string sound;
    std::string side;  ///< empty: none traced
    std::string kind;
    std::string name;
    double offset;
    double within = FRAME;
    std::string on = "";
};

class SoundCuesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        audio.Install();
    }

    /// A save of `exp` points with Scout and Cat announced, the words "cat" and "dog", and the
    /// battle running until the player may press.
    void StartBattle(int exp) {
        const PlayerSave record =
            testing_support::Record(exp, u"", {}, u"Scout", {{u"Scout", true}, {u"Cat", true}});
        std::ofstream(DataDir() / "PlayerSave.save", std::ios::binary) << PlayerSaveFile::Encode(record);
        StartGame(PackOptions(DataDir(), "English", {"cat", "dog"}));
        Game().Frame();  // the first frame shown: the sounds load into the back end
        Script("click PlayButton\nwait 6.5");
    }
    /// Down to one heart, then a letter of no word: a loss.
    void Lose() {
        for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
        ASSERT_TRUE(Session().Press(u'z'));
    }

    /// The sound lines from game time `from` on.
    std::vector<TraceLine> SoundsFrom(double from) const {
        std::vector<TraceLine> found;
        for (const auto& line : Lines("sound"))
            if (line["t"].get<double>() >= from - 1e-9)
                found.push_back(line);
        return found;
    }

    /// Checks that each expected sound is in the trace at its moment (to a frame), on its side.
    void ExpectCues(const std::vector<Expected>& expected, double from) const {
        const std::vector<TraceLine> sounds = SoundsFrom(from);
        for (const Expected& cue : expected) {
            SCOPED_TRACE(cue.sound + " after " + cue.kind + " " + cue.name);
            std::optional<double> anchor;
            for (const auto& line : Lines(cue.kind, cue.name))
                if (!anchor && line["t"].get<double>() >= from - 1e-9 &&
                    (cue.on.empty() || line["on"] == cue.on))
                    anchor = line["t"].get<double>();
            ASSERT_TRUE(anchor.has_value());
            const double at = *anchor + cue.offset;
            bool found = false;
            for (const auto& line : sounds) {
                if (line["name"] != cue.sound || std::abs(line["t"].get<double>() - at) > cue.within + 1e-6)
                    continue;
                found = true;
                EXPECT_EQ(line.value("side", ""), cue.side);
                EXPECT_FALSE(line.contains("muted"));
            }
            EXPECT_TRUE(found) << "expected at " << at;
        }
    }

    engine::audio::RecordingAudio audio;
};

struct CueCase {
    const char* name;
    int exp;
    std::string script;  ///< after the battle has begun; "lose" loses it at once
    std::vector<Expected> cues;
    std::vector<std::string> absent;
};

class SoundMomentsTest : public SoundCuesTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(SoundMomentsTest, EachMomentOfABattleSoundsAtItsTimeOnItsSide) {
    const CueCase& c = GetParam();
    StartBattle(c.exp);
    const double from = testing_support::Now();
    if (c.script == "lose") {
        Lose();
        Script("wait 7");
    } else {
        Script(c.script);
    }
    ExpectCues(c.cues, from);
    for (const auto& line : SoundsFrom(from))
        for (const std::string& absent : c.absent) EXPECT_NE(line["name"], absent);
}

INSTANTIATE_TEST_SUITE_P(
    Battles, SoundMomentsTest,
    ::testing::Values(CueCase{"Hit",
                              0,
                              "press c\nwait 1",
                              {{"KeyTap", "", "judge", "", 0},
                               {"Hit", "", "judge", "", 0},
                               {"BannerCorrect", "", "judge", "", 0.55}},
                              {"Miss", "HeartLost", "RingBreak"}},
                      CueCase{"Miss",
                              0,
                              "press z\nwait 1",
                              {{"KeyTap", "", "judge", "", 0},
                               {"Miss", "", "judge", "", 0},
                               {"HeartLost", "", "judge", "", 0},
                               {"BannerWrong", "", "judge", "", 0.55},
                               {"RingBreak", "Player", "judge", "", MISTAKE_DELAY}},
                              {"Hit", "BaseCrack"}},
                      CueCase{
                          "Win",
                          9,  // the bar fills from 40 % to 50 % of the way to Frog
                          "press c\nwait 1.25\npress a\nwait 1.25\npress t\nwait 7",
                          {{"WinSting", "", "event", "OnPlayerWin", 0},
                           {"BaseCrack", "Enemy", "event", "OnPlayerWin", EXPLODE_DELAY + FRAME},
                           {"BaseBoom", "Enemy", "event", "OnPlayerWin", EXPLODE_DELAY + 0.4},
                           {"CharacterBreak", "Enemy", "event", "OnEnemyBaseFullyDestroyed", 0},
                           {"PopupOpen", "", "event", "OnPlayerWin", 5},
                           {"ProgressTick", "", "event", "OnPlayerWin", 5.5, 0.5}},  // while the bar fills
                          {"LoseSting", "UnlockFanfare"}},
                      CueCase{"Loss",
                              0,
                              "lose",
                              {{"LoseSting", "", "event", "OnEnemyWin", 0},
                               {"BaseCrack", "Player", "event", "OnEnemyWin", EXPLODE_DELAY + FRAME},
                               {"BaseBoom", "Player", "event", "OnEnemyWin", EXPLODE_DELAY + 0.4},
                               {"CharacterBreak", "Player", "event", "OnPlayerBaseFullyDestroyed", 0},
                               {"PopupOpen", "", "event", "OnEnemyWin", 5}},
                              {"WinSting", "ProgressTick"}},
                      CueCase{"Unlock",
                              14,  // the next point reaches Frog's level
                              "press c\nwait 1.25\npress a\nwait 1.25\npress t\nwait 7\nclaim\nwait 0.5",
                              {{"UnlockFanfare", "", "trigger", "Show", 0, FRAME, "UnlockPopup"},
                               {"Claim", "", "trigger", "Hide", 0, FRAME, "UnlockPopup"}},
                              {}}),
    [](const ::testing::TestParamInfo<CueCase>& param) { return std::string(param.param.name); });

TEST_F(SoundCuesTest, TheChimeRisesWithEachHitInARowAndStartsLowAfterAMiss) {
    StartBattle(0);
    // "cat": c and a in a row, then a miss passes the turn; the opponent plays, then the player again.
    Script("press c\nwait 1.25\npress a\nwait 1.25");
    std::vector<int> steps;
    for (const auto& play : audio.Plays())
        if (play.name == "Hit")
            steps.push_back(play.variant);
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));
    // Then the player's t (unless the opponent's turn has opened it): a third hit whoever makes it.
    Script("press z\nwait 30\npress t\nwait 2");
    for (const auto& play : audio.Plays()) {
        if (play.name == "RingBreak" || play.name == "CharacterLand" || play.name == "BaseCrack") {
            EXPECT_NE(play.pan, 0.0f) << play.name << " is panned to its side";
        }
        if (play.name == "KeyTap") {
            EXPECT_EQ(play.pan, 0.0f);
        }
    }
    // Each side's run of hits starts at the lowest step, after a miss as after the other side's turn.
    std::vector<int> expected;
    int inARow = 0;
    for (const auto& line : Lines("judge"))
        if (line["hit"])
            expected.push_back(inARow++);
        else
            inARow = 0;
    steps.clear();
    for (const auto& play : audio.Plays())
        if (play.name == "Hit")
            steps.push_back(play.variant);
    EXPECT_GT(expected.size(), 2u);
    EXPECT_EQ(steps, expected);
}

TEST_F(SoundCuesTest, ABattleWonWithAnUnlockThenOneLostSoundsEveryKindOfCue) {
    StartBattle(14);
    Script("press c\nwait 1.25\npress a\nwait 1.25\npress t\nwait 7\nclaim\nwait 1\nnext\nwait 6.5");
    Lose();
    Script("wait 7\nleave\nwait 2");
    std::set<std::string> names;
    for (const auto& line : Lines("sound")) names.insert(line["name"]);
    const std::set<std::string> expected{
        "MenuMusic", "BattleMusic",   "ButtonClick",   "CameraWhoosh", "CharacterLand", "KeyTap",
        "Hit",       "BannerCorrect", "WinSting",      "BaseCrack",    "BaseBoom",      "CharacterBreak",
        "PopupOpen", "ProgressTick",  "UnlockFanfare", "Claim",        "Miss",          "HeartLost",
        "LoseSting",
    };
    for (const std::string& name : expected) EXPECT_TRUE(names.count(name)) << name;
    // The music: the menu's, the battle's while battles run, the menu's again after leaving.
    EXPECT_EQ(audio.MusicChanges(), (std::vector<std::string>{"MenuMusic", "BattleMusic", "MenuMusic"}));
}

TEST_F(SoundCuesTest, ASeededBattleIsTheSameWithASoundBackEndAndWithout) {
    const auto play = [this](bool withSound) {
        TearDown();
        SetUp();  // a fresh process: the same seed, the game time from 0
        if (!withSound)
            engine::audio::Audio::SetBackend(nullptr);
        const std::size_t start = TraceText().size();
        StartGame(PackOptions(DataDir(), "English", {"cat", "dog"}));
        Game().Frame();
        // Misses hand the turn to the opponent, whose letters come from the game's random source.
        Script("click PlayButton\nwait 6.5\npress z\nwait 12\npress q\nwait 12\npress x\nwait 12");
        return TraceText().substr(start);
    };
    const std::string withSound = play(true);
    const std::size_t variedPlays = audio.Plays().size();
    const std::string silent = play(false);
    EXPECT_GT(variedPlays, 10u) << "the back end played, drawing pitch variants";
    EXPECT_NE(withSound.find("\"kind\":\"sound\""), std::string::npos);
    EXPECT_EQ(withSound, silent);
}

}  // namespace
