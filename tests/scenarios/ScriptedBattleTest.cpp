// Battles played by the real binary from script files, as a player would script them, in English and
// Russian; and the simulation tool's summary.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/Text.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using testing_support::GameFixture;
using testing_support::PackOptions;
using Strings = std::vector<std::string>;

struct GameRun {
    int exitCode;
    std::vector<nlohmann::json> trace;
    std::string out;
};

/// Runs the game binary with `arguments` (a script file is written from `script` if given, and
/// played headless or, on SDL's offscreen driver, in the window), behind the command `prefix` (a
/// time or memory limit) if given.
GameRun RunGame(const std::filesystem::path& dir, const std::string& arguments,
                const std::string& script = "", bool headless = true, const std::string& prefix = "") {
    const auto scriptPath = dir / "script.txt";
    const auto tracePath = dir / "trace.jsonl";
    const auto outPath = dir / "out.txt";
    std::string command = prefix + WORD_DUEL_BINARY + " --data-dir " + dir.string() + " " + arguments;
    if (!script.empty()) {
        std::ofstream(scriptPath) << script;
        command += std::string(headless ? " --headless" : "") + " --script " + scriptPath.string() +
                   " --trace " + tracePath.string();
        // Mesa's driver is unloaded at exit with allocations of its own that LeakSanitizer cannot
        // attribute to any module; the game's own leaks are checked by the headless runs. The
        // environment's SDL_VIDEODRIVER, if any, still chooses the driver.
        if (!headless)
            command =
                "SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy "
                "ASAN_OPTIONS=detect_leaks=0 " +
                command;
    }
    const int status = std::system((command + " > " + outPath.string() + " 2>&1").c_str());
    GameRun run{WEXITSTATUS(status), {}, {}};
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);) run.trace.push_back(nlohmann::json::parse(line));
    std::stringstream out;
    out << std::ifstream(outPath).rdbuf();
    run.out = out.str();
    return run;
}

std::vector<nlohmann::json> Kind(const GameRun& run, const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (const auto& line : run.trace)
        if (line["kind"] == kind)
            found.push_back(line);
    return found;
}

class ScriptedBattleTest : public GameFixture {};

TEST_F(ScriptedBattleTest, RussianBattleIsWonByPressingCyrillicLetters) {
    // A Russian pack of "кот"; hits keep the turn, so three presses win it.
    const auto pack = DataDir() / "pack.json";
    std::ofstream(pack)
        << R"({"Language": "Russian", "Words": ["кот"], "Hints": ["Мурлычет и ловит мышей"]})";
    const GameRun run = RunGame(
        DataDir(), "--pack " + pack.string() + " --seed 3",
        "click PlayButton\nwait 6.5\npress к\nwait 1.25\npress о\nwait 1.25\npress т\nwait 6\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto words = Kind(run, "word");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0]["word"], "кот");
    Strings judged;
    for (const auto& line : Kind(run, "judge")) {
        judged.push_back(line["letter"]);
        EXPECT_EQ(line["side"], "Player");
        EXPECT_EQ(line["hit"], true);
    }
    EXPECT_EQ(judged, (Strings{"к", "о", "т"}));
    Strings events;
    for (const auto& line : Kind(run, "event")) events.push_back(line["name"]);
    EXPECT_NE(std::find(events.begin(), events.end(), "OnPlayerWin"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "OnEnemyWin"), events.end());
    // The selection a new player starts with (at once), the experience point, then the played word.
    const auto saves = Kind(run, "save");
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[0]["t"], 0.0);

    // The record survives in the data directory: one more experience point and the played word.
    const GameRun show = RunGame(DataDir(), "save export");
    ASSERT_EQ(show.exitCode, 0) << show.out;
    const auto record = nlohmann::json::parse(show.out);
    EXPECT_EQ(record["exp"], 6);
    EXPECT_EQ(record["words"], (Strings{"кот"}));
    EXPECT_EQ(record["selected"], "Scout");
}

TEST_F(ScriptedBattleTest, BadScriptsAreRefusedWithTheirLine) {
    // A script that does not read is an input that cannot be used (status 2); one that fails while
    // it plays is a failure of the run (status 1). Echoed input is short and printable.
    const struct {
        std::string script;
        int exitCode;
        std::string message;
    } cases[] = {
        {"click PlayButton\nwait soon\n", 2, "script.txt:2: wait needs a number of seconds, not 'soon'"},
        {"wait 1e18\n", 2, "script.txt:1: wait takes 0 to 3600 seconds, not '1e18'"},
        {"wait -1\n", 2, "script.txt:1: wait takes 0 to 3600 seconds, not '-1'"},
        {"wait 3600.5\n", 2, "script.txt:1: wait takes 0 to 3600 seconds, not '3600.5'"},
        {"wait 1e400\n", 2, "script.txt:1: wait needs a number of seconds, not '1e400'"},
        {"wait nan\n", 2, "script.txt:1: wait needs a number of seconds, not 'nan'"},
        {"# a comment\njump\n", 2, "script.txt:2: unknown action 'jump'"},
        {"ju\x01mp\xff\n", 2, "script.txt:1: unknown action 'ju\\u0001mp\\xFF'"},
        {std::string(100000, 'j') + "\n", 2,
         "script.txt:1: unknown action '" + std::string(60, 'j') + "… (100000 bytes)'"},
        {"press ab\n", 2, "script.txt:1: press needs one letter, not 'ab'"},
        {"claim now\n", 2, "script.txt:1: claim takes no argument"},
        {"press-enter now\n", 2, "script.txt:1: press-enter takes no argument"},
        {"key\n", 2, "script.txt:1: key needs a key name"},
        {"key Hyperspace\n", 2, "script.txt:1: unknown key 'Hyperspace'"},
        {"key Super+Tab\n", 2, "script.txt:1: unknown key 'Super+Tab'"},
        {"key Shift+\n", 2, "script.txt:1: unknown key 'Shift+'"},
        {"key Shift+Ctrl\n", 2, "script.txt:1: unknown key 'Shift+Ctrl'"},
        {"wait 1\nclick NoSuchButton\n", 1, "script.txt:2: no active object named 'NoSuchButton'"},
        {"click No\xffSuch\x1b\n", 1, "script.txt:1: no active object named 'No\\xFFSuch\\u001B'"},
        {"press \x7f\n", 1, "script.txt:1: no active object named 'Key_\\u007F'"},
        // No battle has ended: the result popup never opens.
        {"click PlayButton\nnext\n", 1,
         "script.txt:2: next: 'NextBattleButton' could not be pressed within 5 s of game time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.substr(0, 40));
        const GameRun run = RunGame(DataDir(), "", c.script);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "word-duel: " + (DataDir() / c.message).string() + "\n");
    }
}

TEST_F(ScriptedBattleTest, UnusableScriptFilesEndTheRunAtOnceWithStatusTwoAndOneLine) {
    const std::string fifo = (DataDir() / "fifo.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (DataDir() / "large.txt").string();
    std::ofstream(large) << std::string(app::MAX_SCRIPT_BYTES + 1, '#');
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "it is a device, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},
        {large, "it is larger than 1 MB (1048577 bytes)"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        // Bounded, so that a reader that does not refuse them fails instead of exhausting the machine.
        const GameRun run = RunGame(DataDir(), "--headless --script " + path, "", true,
                                    "timeout 60 env ASAN_OPTIONS=hard_rss_limit_mb=512 ");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "word-duel: cannot read the script " + path + ": " + why + "\n");
    }
}

TEST_F(ScriptedBattleTest, TypingInABattlePressesTheLettersKeysAsTheKeyboardDoes) {
    const std::string pack = (DataDir() / "pack.json").string();
    std::ofstream(pack) << R"({"Language":"English","Words":["cat"],"Hints":["Purring pet"]})";
    // Upper case presses the key of its lower case; a character with no key presses nothing.
    const GameRun run =
        RunGame(DataDir(), "--pack " + pack,
                "click PlayButton\nwait 6.5\ntype C\nwait 1.25\ntype 1A\nwait 1.25\ntype t\nwait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    Strings judged;
    for (const auto& line : Kind(run, "judge")) judged.push_back(line["letter"]);
    EXPECT_EQ(judged, (Strings{"c", "a", "t"}));
    const auto touches = Kind(run, "touch");
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0]["name"], "type");
    EXPECT_EQ(touches[0]["reason"], "no key carries '1'");
    EXPECT_FALSE(Kind(run, "event").empty());
    bool won = false;
    for (const auto& line : Kind(run, "event")) won = won || line["name"] == "OnPlayerWin";
    EXPECT_TRUE(won);
}

TEST_F(ScriptedBattleTest, ANameTypedInAScriptIsSavedAndShownBySaveExport) {
    const GameRun import = RunGame(
        DataDir(), R"(save import '{"exp":5,"name":"Al","words":[],"selected":"Scout","unlockShown":{}}')");
    ASSERT_EQ(import.exitCode, 0) << import.out;
    // Enter with no field in focus presses nothing and says so in the trace.
    const GameRun run =
        RunGame(DataDir(), "",
                "click PlayerNameField\nclick PlayerNameField\ntype ex\npress-enter\npress-enter\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(Kind(run, "save").size(), 2u) << "one save a keystroke";
    const auto touches = Kind(run, "touch");
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0]["name"], "press-enter");
    EXPECT_EQ(touches[0]["reason"], "no text field has the focus");

    const GameRun show = RunGame(DataDir(), "save export");
    ASSERT_EQ(show.exitCode, 0) << show.out;
    EXPECT_EQ(nlohmann::json::parse(show.out)["name"], "Alex");
}

TEST_F(ScriptedBattleTest, TheDebugToolsAreThereOnlyWithTheDebugFlag) {
    // A new player's selection is saved at the start, so there is a file to reset.
    const GameRun plain = RunGame(DataDir(), "", "click ResetSaveButton\n");
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_NE(plain.out.find("no active object named 'ResetSaveButton'"), std::string::npos) << plain.out;
    ASSERT_TRUE(std::filesystem::exists(DataDir() / "PlayerSave.save"));

    const GameRun debug = RunGame(DataDir(), "--debug", "click ResetSaveButton\nquit\n");
    ASSERT_EQ(debug.exitCode, 0) << debug.out;
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "PlayerSave.save"));
    const auto logs = Kind(debug, "log");
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(),
                            [](const auto& line) { return line["text"] == "Save cleared"; }));
}

/// Width and height from a PNG file's header; zero when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG")
        return {0, 0};
    const auto big = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return {big(16), big(20)};
}

TEST_F(ScriptedBattleTest, TheWindowPlaysTheSameScriptAndWritesTheFramesItShows) {
    const std::string shots = (DataDir() / "menu.png").string();
    const std::string battle = (DataDir() / "battle.png").string();
    const std::string script =
        "shot " + shots + "\nclick PlayButton\nwait 7\npress c\nwait 0.1\nshot " + battle + "\nquit\n";
    const GameRun window = RunGame(DataDir(), "--seed 3", script, /*headless=*/false);
    ASSERT_EQ(window.exitCode, 0) << window.out;
    const auto [width, height] = PngSize(shots);
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, width) << "a portrait window";
    EXPECT_EQ(PngSize(battle), PngSize(shots));
    // The same touches, judged the same way, as the headless game plays them.
    const auto judged = Kind(window, "judge");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0]["letter"], "c");
    EXPECT_EQ(judged[0]["side"], "Player");

    const GameRun headless = RunGame(DataDir(), "", "shot " + shots + "\n");
    EXPECT_EQ(headless.exitCode, 1);
    EXPECT_NE(headless.out.find("script.txt:1: shot needs the window"), std::string::npos) << headless.out;
}

TEST_F(ScriptedBattleTest, KeyActionsPressPhysicalKeysAlikeHeadlessAndInTheWindow) {
    const std::string pack = (DataDir() / "pack.json").string();
    std::ofstream(pack) << R"({"Language":"English","Words":["cat"],"Hints":["Purring pet"]})";
    // Letters (in any case, with Shift too) press their keys, a digit presses none; Escape leaves the
    // battle for the menu, and on the menu it ends the game, and so the script, before its last line.
    const std::string script =
        "click PlayButton\nwait 6.5\nkey c\nwait 1.25\nkey 1\nkey Shift+A\nwait 1.25\nkey Escape\n"
        "wait 1\nkey escape\nclick NoSuchButton\n";
    const auto summary = [](const GameRun& run) {
        Strings lines;
        for (const auto& line : run.trace)
            if (line["kind"] == "judge" || line["kind"] == "event")
                lines.push_back(line.dump());
        return lines;
    };
    const GameRun headless = RunGame(DataDir(), "--pack " + pack + " --seed 3", script);
    ASSERT_EQ(headless.exitCode, 0) << headless.out;
    Strings judged;
    for (const auto& line : Kind(headless, "judge")) judged.push_back(line["letter"]);
    EXPECT_EQ(judged, (Strings{"c", "a"}));
    bool left = false;
    for (const auto& line : Kind(headless, "event")) left = left || line["name"] == "OnGoToMenuInLevel";
    EXPECT_TRUE(left) << "Escape left the battle";

    const GameRun window = RunGame(DataDir(), "--pack " + pack + " --seed 3", script, /*headless=*/false);
    ASSERT_EQ(window.exitCode, 0) << window.out;
    EXPECT_EQ(summary(window), summary(headless));
}

TEST_F(ScriptedBattleTest, TheWindowPlaysNoFurtherThanAShotThatCannotBeWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/full", "/dev/full: cannot be written: No space left on device"},
        {(DataDir() / "missing" / "menu.png").string(), "cannot be written: No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        const GameRun run =
            RunGame(DataDir(), "", "shot " + path + "\nclick PlayButton\nwait 7\npress c\nquit\n",
                    /*headless=*/false);
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_NE(run.out.find("script.txt:1: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_TRUE(Kind(run, "judge").empty()) << "the script stops at the shot";
    }
}

TEST_F(ScriptedBattleTest, AWinFillsTheBarAndTheClaimedCharacterStandsInTheArenaAndTheSave) {
    // 14 points, Cat already announced: this win reaches Frog, the character of level 3.
    const GameRun import = RunGame(
        DataDir(), R"(save import '{"exp":14,"selected":"Scout","unlockShown":{"Scout":true,"Cat":true}}')");
    ASSERT_EQ(import.exitCode, 0) << import.out;
    const std::string pack = (DataDir() / "pack.json").string();
    std::ofstream(pack)
        << R"({"Language":"English","Words":["cat","dog"],"Hints":["Purring pet","Barking pet"]})";
    const GameRun run =
        RunGame(DataDir(), "--pack " + pack,
                "click PlayButton\nwait 6.5\npress c\nwait 1.25\npress a\nwait 1.25\npress t\n"
                "wait 5\nclaim\nnext\nwait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto times = [&](const std::string& kind, const std::string& name, const std::string& on = "") {
        std::vector<double> found;
        for (const auto& line : run.trace)
            if (line["kind"] == kind && line.value("name", "") == name && (on.empty() || line["on"] == on))
                found.push_back(line["t"].get<double>());
        return found;
    };
    const auto won = times("event", "OnPlayerWin");
    ASSERT_EQ(won.size(), 1u);
    // The result 5 s after the end; after its second of filling, the unlock popup in its place.
    const auto resultShown = times("trigger", "Show", "ResultPopup");
    ASSERT_EQ(resultShown.size(), 2u) << "opened, then back after the unlock popup";
    EXPECT_DOUBLE_EQ(resultShown[0], won[0] + 5);
    const auto unlockShown = times("trigger", "Show", "UnlockPopup");
    ASSERT_EQ(unlockShown.size(), 1u);
    EXPECT_NEAR(unlockShown[0] - resultShown[0], 1.0, 0.02);
    EXPECT_EQ(times("trigger", "Hide", "ResultPopup").front(), unlockShown[0]);
    // Claim at once: Frog into the arena, the result back, and the next battle at once.
    const auto claimed = times("trigger", "Hide", "UnlockPopup");
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0], unlockShown[0]);
    EXPECT_EQ(resultShown[1], claimed[0]);
    const auto spawns = Kind(run, "spawn");
    ASSERT_FALSE(spawns.empty());
    const auto frog =
        std::find_if(spawns.begin(), spawns.end(), [](const auto& l) { return l["template"] == "Frog"; });
    ASSERT_NE(frog, spawns.end());
    EXPECT_EQ((*frog)["side"], "Player");
    EXPECT_EQ((*frog)["t"].get<double>(), claimed[0]);
    const auto words = Kind(run, "word");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1]["word"], "dog");
    EXPECT_EQ(words[1]["t"].get<double>(), claimed[0]) << "Next battle, pressed as soon as it could be";

    const auto record = nlohmann::json::parse(RunGame(DataDir(), "save export").out);
    EXPECT_EQ(record["exp"], 15);
    EXPECT_EQ(record["selected"], "Frog");
    EXPECT_EQ(record["unlockShown"]["Frog"], true);
}

TEST_F(ScriptedBattleTest, SimulationSummarisesWholeBattlesAndUpdatesTheSave) {
    const GameRun run = RunGame(DataDir(), "simulate --battles 12 --seed 7 --save");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["battles"], 12);
    EXPECT_EQ(summary["playerWins"].get<int>() + summary["opponentWins"].get<int>(), 12);
    EXPECT_EQ(summary["endedByWord"].get<int>() + summary["endedByHearts"].get<int>(), 12);
    // Words come in pack order, one per battle.
    const auto pack = tarvel::Scriptable::LoadLanguagePack(tarvel::SceneSetup::ContentRoot() +
                                                           "/LanguagePacks/English.json");
    ASSERT_EQ(summary["words"].size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(summary["words"][i], engine::text::ToUtf8(pack.Words[i]));
    int letters = 0;
    for (const auto& [band, halves] : summary["opponentLetters"].items())
        for (const auto& [half, count] : halves.items()) {
            EXPECT_LE(count["hits"].get<int>(), count["letters"].get<int>());
            letters += count["letters"].get<int>();
        }
    EXPECT_GT(letters, 12);

    const auto record = nlohmann::json::parse(RunGame(DataDir(), "save export").out);
    EXPECT_EQ(record["exp"], 5 + summary["playerWins"].get<int>());
    EXPECT_EQ(record["words"].size(), 12u);
}

class YoYeTest : public GameFixture, public ::testing::WithParamInterface<std::pair<char16_t, bool>> {};

TEST_P(YoYeTest, YoAndYeAreTwoKeysOfTheRussianKeyboard) {
    const auto [letter, hit] = GetParam();
    StartGame(PackOptions(DataDir(), "Russian", {"ёж"}));
    Script("click PlayButton\nwait 6.5");
    auto* keyboard = tarvel::UI::UIKeyboard::UIKeyboard::Instance().Get();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->Keys().size(), 33u);
    ASSERT_TRUE(Session().Press(letter));
    const auto judged = Lines("judge");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0]["hit"], hit);
    EXPECT_EQ(tarvel::Managers::TurnsManager::Instance().HittedCharsCount(), hit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Letters, YoYeTest,
                         ::testing::Values(std::pair<char16_t, bool>{u'е', false},
                                           std::pair<char16_t, bool>{u'ё', true}));

}  // namespace
