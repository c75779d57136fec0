// `word-duel save ...` and `word-duel debug ...`, run as the player would run them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/platform/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Managers::PlayerSaveFile;

using testing_support::Finished;

// Drives the built game binary as a child process and checks its exit code, its output and the
// files it leaves. A test gets a fresh temporary root with an empty data folder inside it; the
// save path derives from that folder, so commands run one after another in a test act on the same
// save and later expectations build on earlier ones. Tests put a state in place through `save
// import` or by writing the file themselves, run a command, then read the result back through
// `save export` or from the file's bytes. The kill test differs: it leaves the child running and
// reads the save in this process meanwhile.
class SaveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the six X's, so the pattern has to be a string of
        // our own that can be changed, not a temporary or a literal.
        std::string pattern = (fs::temp_directory_path() / "word-duel-cli-XXXXXX").string();
        _root = mkdtemp(pattern.data());
        _data = _root / "data";
        // The folder must exist before a test calls DataNames, since directory_iterator throws on
        // a missing one.
        fs::create_directory(_data);
        _process = std::make_unique<testing_support::WordDuelProcess>(_root);
    }
    // Removes the root with its contents, so tests may put extra files beside the data folder
    // without cleaning up.
    void TearDown() override { fs::remove_all(_root); }

    // Returns while the child still runs. The caller owns the pid and has to wait for it, as the
    // kill test does; RunBinary is the form that comes back with the finished result.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& input = {},
                const std::vector<std::string>& extraEnv = {}, bool quiet = false) const {
        return _process->Start(arguments, input, extraEnv, quiet);
    }
    Finished RunBinary(const std::vector<std::string>& arguments, const std::string& input = {},
                       const std::vector<std::string>& extraEnv = {}) const {
        return _process->Run(arguments, input, extraEnv);
    }
    static std::string Contents(const fs::path& path) {
        return testing_support::WordDuelProcess::Contents(path);
    }

    // The file names in the data folder, without their paths. An empty result means that the
    // commands run so far left nothing there.
    std::vector<std::string> DataNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_data))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no set order. Sorted, a save comes before the copy
        // kept aside from it, because its name is a prefix of the copy's, and tests can use fixed
        // indexes.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Data() const { return _data.string(); }
    std::string SavePath() const { return (_data / "PlayerSave.save").string(); }

    // Reads the record back through the binary, so that a test sees what the game decodes from the
    // file and not what the test put in.
    nlohmann::json Show() const {
        Finished show = RunBinary({"save", "export", "--data-dir", Data()});
        // An ASSERT cannot stand in a function that returns a value. If the export fails this
        // records its error text, and parsing the empty output then throws, which also fails the
        // test.
        EXPECT_EQ(show.exitCode, 0) << show.err;
        return nlohmann::json::parse(show.out);
    }

    fs::path _root;
    fs::path _data;
    std::unique_ptr<testing_support::WordDuelProcess> _process;
};

// The same data folder is given before the command, after it, between its two words and through
// the environment; the printed path has to come out the same.
TEST_F(SaveCommandTest, GlobalOptionsWorkBeforeOrAfterTheCommandAndFromTheEnvironment) {
    const std::string expected = Data() + "/PlayerSave.save\n";
    EXPECT_EQ(RunBinary({"--data-dir", Data(), "save", "path"}).out, expected);
    EXPECT_EQ(RunBinary({"save", "path", "--data-dir", Data()}).out, expected);
    EXPECT_EQ(RunBinary({"save", "--data-dir", Data(), "path"}).out, expected);
    // No option is given here, so the variable alone has to lead to the data folder.
    EXPECT_EQ(RunBinary({"save", "path"}, {}, {"WORD_DUEL_DATA_DIR=" + Data()}).out, expected);

    // An unknown subcommand is a usage error, with exit code 2; the tests below see 1 when a save
    // file itself cannot be read or written.
    Finished wrong = RunBinary({"save", "polish", "--data-dir", Data()});
    EXPECT_EQ(wrong.exitCode, 2);
}

TEST_F(SaveCommandTest, ShowAndExportPrintANewRecordWhenThereIsNoFileAndMakeNone) {
    Finished exported = RunBinary({"save", "export", "--data-dir", Data()});
    EXPECT_EQ(exported.exitCode, 0);
    // The record, then its stats (none yet: every count 0).
    const std::string zero =
        R"({"battles":0,"wins":0,"losses":0,"left":0,"winRate":0.0,"currentStreak":0,"bestStreak":0,)"
        R"("wordsFound":0,"missHistogram":[0,0,0,0,0,0,0]})";
    // Compared as text, not as parsed JSON, so the order of the keys, the form 0.0 and the closing
    // newline are held fixed too.
    EXPECT_EQ(exported.out, R"({"exp":5,"level":1,"name":"","words":[],"selected":null,"unlockShown":{},)"
                            R"("stats":{"total":)" +
                                zero + R"(,"English":)" + zero + R"(,"Russian":)" + zero + "}}\n");
    Finished show = RunBinary({"save", "show", "--data-dir", Data()});
    EXPECT_EQ(show.exitCode, 0);
    // A level is 5 points: a new record's 5 points are level 1 with 0 left over, hence 0 of 5
    // toward level 2.
    EXPECT_EQ(show.out,
              "Name:         (none chosen yet)\n"
              "Level:        1\n"
              "Experience:   5 points, 0 of 5 toward level 2\n"
              "Words played: 0\n"
              "Character:    (none selected yet)\n");
    // Both commands have run by now, so this shows that neither wrote the new record it printed.
    EXPECT_TRUE(DataNames().empty());
}

TEST_F(SaveCommandTest, ShowAndExportOfAFileNamedThatIsNotThereAreRefused) {
    // A file named with --file is the one wanted: a slip of the keyboard must not show a new record.
    const std::string missing = (_root / "no such.save").string();
    for (const char* command : {"show", "export"}) {
        const Finished run = RunBinary({"save", command, "--file", missing});
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_TRUE(run.out.empty()) << command << ": " << run.out;
        EXPECT_EQ(run.ErrorLines(), 1) << run.err;
        // The full path in the message lets the player see the mistyped name; the space in it also
        // checks that the path is neither split nor quoted.
        EXPECT_NE(run.err.find("--file: File does not exist: " + missing), std::string::npos) << run.err;
    }
    // Import makes the file it names.
    EXPECT_EQ(RunBinary({"save", "import", R"({"exp":8})", "--file", missing}).exitCode, 0);
    // rfind with position 0 can match only at the start, so this is a test for a prefix. The rest
    // of the record holds defaults that do not matter here.
    EXPECT_EQ(RunBinary({"save", "export", "--file", missing}).out.rfind(R"({"exp":8,)", 0), 0u);
}

TEST_F(SaveCommandTest, ShowSummarisesTheRecordForAPerson) {
    // 47 points are 9 levels of 5 with 2 over, which gives level 9 and 2 of 5 toward level 10 in
    // the summary.
    ASSERT_EQ(RunBinary({"save", "import",
                         R"({"exp":47,"name":"Ёжик","words":["кот","cat","кот"],"selected":"Knight"})",
                         "--data-dir", Data()})
                  .exitCode,
              0);
    Finished show = RunBinary({"save", "show", "--data-dir", Data()});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    // кот, stored twice, is one word played.
    EXPECT_EQ(show.out,
              "Name:         Ёжик\n"
              "Level:        9\n"
              "Experience:   47 points, 2 of 5 toward level 10\n"
              "Words played: 2\n"
              "Character:    Knight\n");

    // A name that would write control codes to the terminal is shown escaped, on its line.
    ASSERT_EQ(
        RunBinary({"save", "import", R"({"name":"Al\u001b[2Jex\nmore"})", "--data-dir", Data()}).exitCode, 0);
    // The JSON escapes in the import become a real escape byte and a real newline in the stored
    // name. The summary must turn both back into visible text, or the name would run on to a
    // second line.
    show = RunBinary({"save", "show", "--data-dir", Data()});
    EXPECT_NE(show.out.find("Name:         Al\\u001B[2Jex\\nmore\n"), std::string::npos) << show.out;

    // At the most experience a record can hold, no level is ahead.
    ASSERT_EQ(RunBinary({"save", "import", R"({"exp":2147483647})", "--data-dir", Data()}).exitCode, 0);
    // 2147483647 is the largest signed 32-bit number. Divided by 5 it gives level 429496729 with 2
    // over, and the next level would need 2147483650 points, which do not fit.
    show = RunBinary({"save", "show", "--data-dir", Data()});
    EXPECT_NE(show.out.find("Experience:   2147483647 points, the most a record holds\n"), std::string::npos)
        << show.out;
}

// A word stored twice must come back twice and in its place: the record keeps the list as given,
// and only the summary counts distinct words.
TEST_F(SaveCommandTest, ImportedRecordsExportUnchanged) {
    const std::string record =
        R"({"exp":47,"level":9,"name":"Ёжик","words":["кот","cat","кот"],"selected":"Knight","unlockShown":{"Knight":true,"Mage":false}})";
    Finished imported = RunBinary({"save", "import", record, "--data-dir", Data()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // A record without stats imports as it is; its export gains the (empty) stats section.
    nlohmann::ordered_json roundTrip =
        nlohmann::ordered_json::parse(RunBinary({"--data-dir", Data(), "save", "export"}).out);
    EXPECT_EQ(roundTrip["stats"]["total"]["battles"], 0);
    roundTrip.erase("stats");
    EXPECT_EQ(roundTrip.dump(), record);

    // A record too long for one argument comes on standard input; --file names any file.
    nlohmann::json many = {{"exp", 9}, {"words", nlohmann::json::array()}};
    // 20000 entries of about 10 bytes make some 197 KB, more than the 128 KiB that Linux allows
    // for one argument. With only 700 different words, the list also shows that repeats survive.
    for (int i = 0; i < 20000; ++i) many["words"].push_back("word" + std::to_string(i % 700));
    const std::string other = (_root / "other.save").string();
    ASSERT_EQ(RunBinary({"save", "import", "-", "--file", other}, many.dump()).exitCode, 0);
    Finished exported = RunBinary({"save", "export", "--file", other});
    EXPECT_EQ(nlohmann::json::parse(exported.out)["words"], many["words"]);
}

TEST_F(SaveCommandTest, TheStatsSectionImportsExportsAndIsCheckedFieldByField) {
    // The parts agree with each other: 2 wins, 1 loss and 1 left make 4 battles. The Russian part
    // names just two fields and English is absent, to see what is filled in; winRate is not given,
    // as it is worked out.
    const nlohmann::json stats = {{"total",
                                   {{"battles", 4},
                                    {"wins", 2},
                                    {"losses", 1},
                                    {"left", 1},
                                    {"currentStreak", 1},
                                    {"bestStreak", 2},
                                    {"wordsFound", 1},
                                    {"missHistogram", {1, 0, 1, 0, 0, 0, 0}}}},
                                  {"Russian", {{"battles", 1}, {"left", 1}}}};
    Finished imported = RunBinary(
        {"save", "import", nlohmann::json({{"exp", 8}, {"stats", stats}}).dump(), "--data-dir", Data()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const nlohmann::json exported =
        nlohmann::json::parse(RunBinary({"--data-dir", Data(), "save", "export"}).out);
    EXPECT_EQ(exported["exp"], 8);
    const nlohmann::json printed =
        nlohmann::json::parse(RunBinary({"--data-dir", Data(), "stats", "--json"}).out);
    // Two commands print the same section, so comparing them whole catches a field that one of
    // them lacks or rounds differently.
    EXPECT_EQ(exported["stats"], printed) << "the export's section is what `stats --json` prints";
    EXPECT_EQ(printed["total"]["wins"], 2);
    EXPECT_EQ(printed["total"]["bestStreak"], 2);
    // The battle that was left does not count: 2 / 3, rounded to three decimals, is 0.667. The
    // tight tolerance would reject an unrounded 0.6667.
    EXPECT_NEAR(printed["total"]["winRate"].get<double>(), 0.667, 1e-9) << "2 of the 3 that ended";
    EXPECT_EQ(printed["total"]["missHistogram"], nlohmann::json({1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(printed["Russian"]["left"], 1);
    EXPECT_EQ(printed["English"]["battles"], 0) << "a part left out is empty";
    const std::string people = RunBinary({"--data-dir", Data(), "stats"}).out;
    // The text form gives the singular for 1 loss and shows the rate as a whole percentage, 67 for
    // 0.667.
    EXPECT_NE(people.find("4 (2 wins, 1 loss, 1 left)"), std::string::npos) << people;
    EXPECT_NE(people.find("67 %"), std::string::npos) << people;

    // A section that does not hold is refused whole, naming its field, and nothing is written.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"stats":{"total":{"wins":-1}}})", "stats.total.wins"},
        {R"({"stats":{"total":{"missHistogram":[1,2]}}})", "stats.total.missHistogram"},
        {R"({"stats":{"French":{}}})", "stats.French"},
        {R"({"stats":{"total":{"draws":1}}})", "stats.total.draws"},
        {R"({"stats":[]})", "stats"},
    };
    // The cases are a negative count, a histogram of the wrong length, an unknown language, an
    // unknown field and a section of the wrong type. The path in the message has to lead to the
    // exact spot.
    for (const auto& [json, field] : cases) {
        Finished refused = RunBinary({"save", "import", json, "--data-dir", Data()});
        EXPECT_EQ(refused.exitCode, 2) << json;
        EXPECT_NE(refused.err.find(field), std::string::npos) << refused.err;
    }
    // The good stats imported above must still be there after the five refusals.
    EXPECT_EQ(nlohmann::json::parse(RunBinary({"--data-dir", Data(), "stats", "--json"}).out), printed);
}

TEST_F(SaveCommandTest, ImportRefusesBadJsonNamingTheFieldAndWritesNothing) {
    // A valid save is put in place first, so that a refused import has something it could spoil.
    ASSERT_EQ(RunBinary({"save", "import", R"({"exp":8})", "--data-dir", Data()}).exitCode, 0);
    const std::string before = Contents(SavePath());
    // A long text that goes wrong at its end: the message says where, without echoing it.
    const std::string longName = R"({"name":")" + std::string(100'000, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {R"({"exp":8,"colour":"red"})", "colour"},
        {R"({"words":["a",1]})", "words[1]"},
        {R"({"exp":8)", "not valid JSON"},
        {longName + "\x01\"}",
         "line 1, column 100010: syntax error while parsing value - invalid string: "
         "control character U+0001"},
        {longName + "\xff\"}",
         "line 1, column 100010: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte"},
        {"{\n  \"exp\": 8,\n  \"name\": \"Ada\",,\n}", "line 3, column 17"},
    };
    for (const auto& [json, field] : cases) {
        Finished imported = RunBinary({"save", "import", json, "--data-dir", Data()});
        EXPECT_EQ(imported.exitCode, 2) << json.substr(0, 40);
        EXPECT_NE(imported.err.find(field), std::string::npos) << imported.err.substr(0, 300);
        // One line and under 200 bytes, even when the input is 100 KB: the parser's own message
        // could otherwise carry the text it had read up to the error.
        EXPECT_EQ(std::count(imported.err.begin(), imported.err.end(), '\n'), 1)
            << imported.err.substr(0, 300);
        EXPECT_LT(imported.err.size(), 200u) << imported.err.substr(0, 300);
    }
    // Compared byte for byte, which would also show a rewrite that kept the same values.
    EXPECT_EQ(Contents(SavePath()), before);
}

TEST_F(SaveCommandTest, ImportTakesAFileOrStandardInputAndRefusesWhatNoRecordCanHold) {
    const std::string record = R"({"exp":21,"name":"Ada","words":["cat"]})";
    const fs::path file = _root / "record.json";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the child opens the file.
    std::ofstream(file) << record << "\n";
    Finished imported = RunBinary({"save", "import", file.string(), "--data-dir", Data()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(Show()["exp"], 21);
    EXPECT_EQ(Show()["name"], "Ada");
    // A lone dash stands for standard input, which the second argument list item of RunBinary
    // supplies.
    ASSERT_EQ(RunBinary({"save", "import", "-", "--data-dir", Data()}, R"({"exp":30})").exitCode, 0);
    EXPECT_EQ(Show()["exp"], 30);

    const std::string before = Contents(SavePath());
    std::ofstream(_root / "negative.json") << R"({"exp":-3})";
    // Records the game could not read back from its save file, which would then be kept aside as
    // damaged at the next start, with all progress: one past the file's size, one past the
    // reader's memory for its size.
    std::string longName = R"({"name":")";
    // 9000000 letters pass the limit of 8388608 bytes, which is 8 * 1024 * 1024.
    longName.resize(longName.size() + 9'000'000, 'a');
    std::ofstream(_root / "long name.json") << longName << R"("})";
    nlohmann::json nulls = {{"words", nlohmann::json::array()}};
    // 10000 nulls take only about 50 KB as JSON, far below the size limit, so this record has to
    // be caught by the other check, that of reading it back.
    for (int i = 0; i < 10'000; ++i) nulls["words"].push_back(nullptr);
    std::ofstream(_root / "nulls.json") << nulls.dump();
    const std::pair<std::string, std::string> refused[] = {
        {R"({"exp":-1})", "exp: must not be negative (-1)"},
        {(_root / "negative.json").string(), "exp: must not be negative (-3)"},
        {(_root / "no such file").string(), "is neither a JSON object nor a file"},
        {_root.string(), "is not a regular file"},
        {(_root / "long name.json").string(), "the game reads save files of at most 8388608 bytes"},
        {(_root / "nulls.json").string(), "the game could not read it back"},
    };
    // The argument may be JSON text or a path, so the refusals cover both, along with a path that
    // is missing and one that is a folder.
    for (const auto& [argument, message] : refused) {
        Finished run = RunBinary({"save", "import", argument, "--data-dir", Data()});
        EXPECT_EQ(run.exitCode, 2) << argument;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_EQ(run.ErrorLines(), 1) << run.err;
    }
    EXPECT_EQ(Contents(SavePath()), before);
}

TEST_F(SaveCommandTest, ADamagedSaveIsReportedByShowAndKeptAsideByTheGame) {
    // A real save cut off after 200 bytes begins correctly and then ends too soon, so the reader
    // gets some way in and can name the byte where it stopped.
    const std::string damaged = PlayerSaveFile::Encode(PlayerSave()).substr(0, 200);
    std::ofstream(SavePath(), std::ios::binary) << damaged;

    for (const char* command : {"show", "export"}) {
        Finished show = RunBinary({"save", command, "--data-dir", Data()});
        EXPECT_EQ(show.exitCode, 1);
        EXPECT_TRUE(show.out.empty());
        // The message must begin with the file's path and an offset; the offset's value is left
        // open, since it depends on the format.
        EXPECT_EQ(show.err.rfind("word-duel: " + SavePath() + ": at byte ", 0), 0u) << show.err;
        EXPECT_EQ(std::count(show.err.begin(), show.err.end(), '\n'), 1) << show.err;
        EXPECT_EQ(Contents(SavePath()), damaged) << "show changes nothing";
        EXPECT_EQ(DataNames(), std::vector<std::string>{"PlayerSave.save"});
    }

    // Unlike show and export, a command that plays on the save must not stop at a damaged one: it
    // moves the file aside, starts a new record and exits with 0.
    Finished add = RunBinary({"--data-dir", Data(), "debug", "add-exp"});
    EXPECT_EQ(add.exitCode, 0) << add.err;
    EXPECT_NE(add.err.find("is unreadable (at byte "), std::string::npos) << add.err;
    EXPECT_NE(add.out.find("Created new playerSave"), std::string::npos) << add.out;
    const std::vector<std::string> names = DataNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "PlayerSave.save");
    // The suffix is a UTC time: eight digits for the day, T, six for the time of day and Z.
    EXPECT_TRUE(std::regex_match(names[1], std::regex(R"(PlayerSave\.save\.damaged-[0-9]{8}T[0-9]{6}Z)")))
        << names[1];
    // The damaged bytes are kept exactly as they were. The new record stands at 6, its starting 5
    // points plus the one added.
    EXPECT_EQ(Contents(_data / names[1]), damaged);
    EXPECT_EQ(Show()["exp"], 6);
}

TEST_F(SaveCommandTest, ASaveFileThatCannotBeReadIsNamedOnceWithTheReason) {
    const auto folder = [&] { fs::create_directory(SavePath()); };
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The commands
    // must find out the file's kind without getting stuck.
    const auto fifo = [&] { ASSERT_EQ(mkfifo(SavePath().c_str(), 0600), 0); };
    const auto large = [&] {
        std::ofstream(SavePath()) << "";
        // Growing the empty file to 9 MiB, or 9437184 bytes, passes the limit of 8388608 without
        // writing any content.
        fs::resize_file(SavePath(), 9 * 1024 * 1024);
    };
    const std::pair<std::function<void()>, const char*> cases[] = {
        {folder, "is not a regular file but a folder"},
        {fifo, "is not a regular file but a FIFO"},
        {large, "is larger than 8388608 bytes"},
    };
    for (const auto& [make, reason] : cases) {
        make();
        for (const char* command : {"show", "export"}) {
            const Finished run = RunBinary({"save", command, "--data-dir", Data()});
            EXPECT_EQ(run.exitCode, 1) << reason;
            // The whole of the error output is compared, so a second line or a repeated path fails
            // as well.
            EXPECT_EQ(run.err, "word-duel: " + SavePath() + " " + reason + "\n");
        }
        // The game keeps it aside, and its line names it once too.
        const Finished game = RunBinary({"debug", "add-exp", "--data-dir", Data()});
        EXPECT_EQ(game.exitCode, 0) << game.err;
        EXPECT_EQ(game.err.rfind(
                      "Save file " + SavePath() + " is unreadable (it " + reason + "); kept aside as ", 0),
                  0u)
            << game.err;
        // The kept-aside entry and the new save both go, because the next case needs the save's
        // name free: mkfifo fails on a name that exists. DataNames returns a finished list, so
        // deleting during the loop does not disturb it.
        for (const std::string& name : DataNames()) fs::remove_all(_data / name);
    }
}

TEST_F(SaveCommandTest, AListClaimingMoreWordsThanItsFileCanHoldIsRefusedBeforeRoomIsTaken) {
    // A few hundred bytes that declare 2147483647 words, all in one run of nulls (see the fuzz
    // corpus's maker). No allocation may pass what such a file can need, and the whole run stays
    // small: the sanitizer aborts at either limit.
    const fs::path file = _root / "huge-list.save";
    fs::copy_file(fs::path(WORD_DUEL_TEST_SOURCE_DIR) / "../fuzz/corpus/save/refused-huge-list.save", file);
    const std::vector<std::string> limits = {"ASAN_OPTIONS=max_allocation_size_mb=64:hard_rss_limit_mb=200"};
    for (const char* command : {"show", "export"}) {
        // The limits go to the child only. An abort by the sanitizer would not give the exact
        // message checked below, so a match shows that the refusal came first.
        const Finished run = RunBinary({"save", command, "--file", file.string()}, {}, limits);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err, "word-duel: " + file.string() +
                               ": CompletedWords holds more words than a record of its size can\n");
    }
}

TEST_F(SaveCommandTest, DebugCommandsEditTheSaveOfTheDataDirectory) {
    // The cases share one save and add up: 5 + 1 is 6, a level of 5 more is 11, and five levels of
    // 5 more are 36. Their order therefore matters.
    const std::pair<const char*, int> cases[] = {{"add-exp", 6}, {"add-level", 11}, {"add-5-levels", 36}};
    for (auto [command, exp] : cases) {
        Finished run = RunBinary({"debug", command, "--data-dir", Data()});
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        EXPECT_EQ(Show()["exp"], exp) << command;
    }
    EXPECT_EQ(RunBinary({"debug", "add-exp", "--times", "3", "--data-dir", Data()}).exitCode, 0);
    // Three single points on top of the 36 left by the last case.
    EXPECT_EQ(Show()["exp"], 39);

    ASSERT_EQ(RunBinary({"save", "import", R"({"exp":12,"words":["a","b"]})", "--data-dir", Data()}).exitCode,
              0);
    EXPECT_EQ(RunBinary({"debug", "clear-completed-words", "--data-dir", Data()}).exitCode, 0);
    // Clearing the words must leave the experience alone, so both are read back.
    EXPECT_EQ(Show()["words"], nlohmann::json::array());
    EXPECT_EQ(Show()["exp"], 12);

    Finished clear = RunBinary({"debug", "clear-save", "--data-dir", Data()});
    EXPECT_EQ(clear.exitCode, 0);
    EXPECT_EQ(clear.out, "Save cleared\nCreated new playerSave\n");
    // The new record the command reports exists only in memory; the data folder is left empty.
    EXPECT_TRUE(DataNames().empty());
}

TEST_F(SaveCommandTest, AFailedSaveExitsWithItsReason) {
    // A plain file where a folder is needed makes the save fail with the same reason for root too,
    // which taking away permissions would not.
    std::ofstream(_root / "a file") << "not a folder";
    const std::string nowhere = (_root / "a file" / "data").string();
    Finished add = RunBinary({"debug", "add-exp", "--data-dir", nowhere});
    EXPECT_EQ(add.exitCode, 1);
    EXPECT_NE(add.err.find("Save failed"), std::string::npos) << add.err;
    EXPECT_NE(add.err.find("Not a directory"), std::string::npos) << add.err;
    EXPECT_EQ(add.err.find("unreadable"), std::string::npos) << "no file is not a damaged file: " << add.err;

    // A save file that cannot be deleted (a folder in its place, which fails as root too).
    fs::create_directories(_data / "PlayerSave.save" / "inside");
    Finished clear = RunBinary({"debug", "clear-save", "--data-dir", Data()});
    EXPECT_EQ(clear.exitCode, 1);
    EXPECT_NE(clear.err.find("Save not cleared: cannot delete"), std::string::npos) << clear.err;
}

TEST_F(SaveCommandTest, KillingTheGameWhileItSavesNeverLeavesAnUnreadableFile) {
    PlayerSave big;
    // 5000 words make a save take longer to write, so that more of the kills fall in the middle of
    // one.
    for (int i = 0; i < 5000; ++i)
        big.CompletedWords.push_back(engine::text::ToUtf16("слово" + std::to_string(i)));
    // Written by this process, so the first child begins with a whole file and its words can be
    // compared after each kill.
    ASSERT_TRUE(PlayerSaveFile::Write(SavePath(), big).Ok());

    // The fixed seed repeats the same delays from run to run, though where in a save the kill
    // lands still depends on timing.
    std::mt19937 random(4821);
    int exp = big.GetPlayerExp();
    // The rounds build on each other: a child continues from the save its killed predecessor left.
    // The counter hides the function of the same name, which is why the signal is sent through
    // ::kill.
    for (int kill = 0; kill < 12; ++kill) {
        const pid_t child =
            Start({"--data-dir", Data(), "debug", "add-exp", "--times", "100000"}, {}, {}, true);
        // Wait until the loop of saves is running, then kill it at a random moment of it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            // Experience above the last round's figure proves that this child has finished at
            // least one save; an unreadable file fails the test even here.
            PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(SavePath());
            ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
            if (read.save.GetPlayerExp() > exp)
                break;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child never saved";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Until the kill, the file must read whole at every moment, as a crash at that moment
        // would leave it.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 60000);
        while (std::chrono::steady_clock::now() < killAt) {
            PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(SavePath());
            ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << "while saving: " << read.error;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // waitpid has reaped the child and given its status. Had it ended by itself, the kill
        // would have interrupted nothing and the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill";

        PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(SavePath());
        ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << "after kill " << kill << ": " << read.error;
        // The words must be complete and the experience above the round's start, so an older or
        // emptied record that merely reads well is not enough.
        EXPECT_EQ(read.save.CompletedWords, big.CompletedWords);
        EXPECT_GT(read.save.GetPlayerExp(), exp);
        // The next round has to see a value above this one, or it could take the dead child's last
        // save for its own child's first.
        exp = read.save.GetPlayerExp();
    }
}

}  // namespace
