// What the game makes at its start of what it finds in the data directory, run as the player runs
// it: something other than a file where the save should be, temporary files of saves that were
// killed, and an experience count that cannot grow any further.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include "game/managers/PlayerSaveFile.h"
#include "support/SaveRecords.h"
#include "support/TempDir.h"

// Starts the built game as a child process on a throwaway data directory and judges it from
// outside, by exit code, error output and the files it leaves. A test first puts files into the
// data directory, then starts the game through one shared helper that blocks until the child has
// ended or been killed, and only then looks at the results. The child gets this process's
// environment through `environ`, so variables a test sets beforehand reach the game too.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using tarvel::Managers::PlayerSaveFile;

// `exitCode` stays -1 for a run that ended by a signal, so a check for a plain exit code also
// fails for a killed run.
struct Finished {
    bool hung = false;
    int exitCode = -1;
    std::string err;
};

class SaveStartTest : public ::testing::Test {
protected:
    // The error output, packs and scripts go into `_root`, beside `_data` and not in it, so that
    // listing the data directory shows only what the test planted and what the game wrote.
    void SetUp() override {
        _root = testing_support::MakeTempDir("word-duel-start");
        _data = _root / "data";
        fs::create_directory(_data);
    }
    void TearDown() override { fs::remove_all(_root); }

    /// Runs the game binary with the data directory; a run that takes longer than `seconds` is
    /// killed and reported as hung.
    Finished Run(std::vector<std::string> arguments, int seconds = 30) const {
        arguments.insert(arguments.begin(), {WORD_DUEL_BINARY, "--data-dir", _data.string()});
        // These pointers lead into the strings of `arguments`, which must not change or grow until
        // the spawn is done. The null at the end marks the end of the list for posix_spawn.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string err = (_root / "stderr").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        // A file, unlike a pipe, cannot fill up and block the child while nobody reads it. O_TRUNC
        // drops the output of an earlier run in the same test.
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns `Finished`.
        EXPECT_EQ(posix_spawn(&pid, WORD_DUEL_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);

        Finished run;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        // With WNOHANG, waitpid gives 0 as long as the child runs. Once it has ended, the call
        // reaps it and fills `status`, which ends the loop.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                // The blocking wait after the kill has reaped the child, so no zombie is left and
                // `status` holds the signal.
                run.hung = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        run.err = text.str();
        return run;
    }

    std::vector<std::string> DataNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_data))
            names.push_back(entry.path().filename().string());
        // The order of a directory iteration is unspecified; sorting lets tests compare whole
        // lists and rely on positions.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path SavePath() const { return _data / "PlayerSave.save"; }

    fs::path _root;
    fs::path _data;
};

TEST_F(SaveStartTest, AnythingButAFileInPlaceOfTheSaveIsKeptAsideAndANewRecordStarts) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
        const char* reason;
    };
    // Each of these would trap or fail a plain read: opening a FIFO waits for a writer, a folder
    // has no bytes to read, and /dev/zero never comes to an end.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, fs::file_type::fifo,
         "is not a regular file but a FIFO"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, fs::file_type::directory,
         "is not a regular file but a folder"},
        {"a link to an endless device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         fs::file_type::symlink, "is not a regular file but a device"},
    };
    for (const Case& c : cases) {
        // Empties the directory so that the entry kept aside in the previous case is not counted
        // in this one. For the link, only the link itself is removed, not its target.
        fs::remove_all(_data);
        fs::create_directory(_data);
        c.make(SavePath());

        const Finished run = Run({"debug", "add-exp"});
        ASSERT_FALSE(run.hung) << c.what << ": the start waits forever";
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << ": " << run.err;

        // The new record is saved in its place; what stood there is kept aside as it was.
        const std::vector<std::string> names = DataNames();
        // The save's name is a prefix of the name kept aside, so it sorts first.
        ASSERT_EQ(names.size(), 2u) << c.what;
        EXPECT_EQ(names[0], "PlayerSave.save");
        EXPECT_EQ(names[1].rfind("PlayerSave.save.damaged-", 0), 0u) << c.what << ": " << names[1];
        // symlink_status looks at the link itself; following it would report the device and not a
        // symlink.
        EXPECT_EQ(fs::symlink_status(_data / names[1]).type(), c.type) << c.what;
        PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(SavePath().string());
        ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << c.what << ": " << read.error;
        EXPECT_EQ(read.save.GetPlayerExp(), PlayerSave::NEW_PLAYER_EXP + 1) << c.what;
    }
}

TEST_F(SaveStartTest, TemporaryFilesOfEndedSavesAreRemovedAndOnlyThose) {
    // A process that has ended: its id names no process now.
    pid_t ended = -1;
    char* trueArgv[] = {const_cast<char*>("true"), nullptr};
    ASSERT_EQ(posix_spawnp(&ended, "true", nullptr, nullptr, trueArgv, environ), 0);
    // Reaping matters: until it is waited for, an ended child still holds its process id.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended);
    const std::string running = std::to_string(::getpid());

    const std::vector<std::string> removed = {"PlayerSave.save.tmp-" + gone,
                                              "PlayerSave.save.tmp-" + gone + "-2"};  // a fresh name
    // With 4242 as the ended id, `tmp-4242` and `tmp-4242-2` go, while `tmp-4242-02`, `tmp-04242`
    // and `tmp-4242x` stay: a near match is not enough for removal.
    const std::vector<std::string> kept = {
        "PlayerSave.save.tmp-" + running,         // a save under way in a running process
        "PlayerSave.save.tmp-" + running + "-3",  //
        "PlayerSave.save.tmp-" + gone + "-",      // not a name the game writes
        "PlayerSave.save.tmp-" + gone + "-02",    //
        "PlayerSave.save.tmp-" + gone + "-2-3",   //
        "PlayerSave.save.tmp-0" + gone,           // not a name the game writes
        "PlayerSave.save.tmp-" + gone + "x",      //
        "PlayerSave.save.tmp-",                   //
        "PlayerSave.save.tmp--" + gone,           //
        "Other.save.tmp-" + gone,                 // another file's temporary
        "PlayerSave.save.damaged-20260101T000000Z",
    };
    for (const auto* names : {&removed, &kept})
        for (const std::string& name : *names) std::ofstream(_data / name) << "half a save";

    const Finished run = Run({"debug", "add-exp"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = kept;
    expected.push_back("PlayerSave.save");
    std::sort(expected.begin(), expected.end());
    // Comparing the whole list also shows that the run left no temporary file of its own.
    EXPECT_EQ(DataNames(), expected);
}

TEST_F(SaveStartTest, AWinAtTheLargestExperienceKeepsItInsteadOfWrapping) {
    constexpr int LARGEST = std::numeric_limits<int>::max();
    // A Russian pack of "кот": three hits win it.
    const fs::path pack = _root / "pack.json";
    std::ofstream(pack)
        << R"({"Language": "Russian", "Words": ["кот"], "Hints": ["Мурлычет и ловит мышей"]})";
    const fs::path script = _root / "win.txt";
    std::ofstream(script)
        << "click PlayButton\nwait 6.5\npress к\nwait 1.25\npress о\nwait 1.25\npress т\nwait 6\n"
           "quit\n";
    // A win is worth one point: 100 becomes 101, and 2147483646 reaches the largest int,
    // 2147483647. From there one more point would overflow, so the count has to stay.
    const std::pair<int, int> cases[] = {{100, 101}, {LARGEST - 1, LARGEST}, {LARGEST, LARGEST}};
    for (auto [before, after] : cases) {
        ASSERT_TRUE(PlayerSaveFile::Write(SavePath().string(),
                                          testing_support::Record(before, u"Top", {}, u"Scout", {}))
                        .Ok());
        const Finished run =
            Run({"--pack", pack.string(), "--seed", "3", "--headless", "--script", script.string()});
        EXPECT_EQ(run.exitCode, 0) << before << ": " << run.err;
        PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(SavePath().string());
        ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
        // Shows that the win was recorded, so an unchanged count at the limit does not come from a
        // lost or unfinished battle.
        EXPECT_EQ(read.save.CompletedWords, std::vector<std::u16string>{u"кот"}) << before;
        EXPECT_EQ(read.save.GetPlayerExp(), after) << before;
    }
}

}  // namespace

namespace {

/// A record whose save file is `bytes` long: one long word makes up the size.
PlayerSave RecordOfSize(std::size_t bytes) {
    PlayerSave save = testing_support::Record(20, u"Top", {}, u"Scout", {});
    save.CompletedWords = {u""};
    for (int round = 0; round < 4; ++round) {
        const std::size_t now = PlayerSaveFile::Encode(save).size();
        // Adds the bytes still missing: if the record encodes to 200 bytes and 1000 are wanted,
        // the word grows by 800. Later rounds correct what the longer word itself changes in the
        // encoding, and add nothing once the size is met.
        save.CompletedWords[0].resize(save.CompletedWords[0].size() + bytes - now, u'w');
    }
    return save;
}

}  // namespace

TEST_F(SaveStartTest, AGameWhoseLastSaveFailedSaysSoAndExitsWithOne) {
    // A record a few bytes under the reader's limit: the word won makes it too large to save.
    const PlayerSave record = RecordOfSize(PlayerSaveFile::MAX_FILE_BYTES - 4);
    const std::string bytes = PlayerSaveFile::Encode(record);
    // The rounds above do not promise an exact size, so it is checked here before the test builds
    // on it.
    ASSERT_EQ(bytes.size(), PlayerSaveFile::MAX_FILE_BYTES - 4);
    // A Russian pack of "кот": three hits win it.
    const fs::path pack = _root / "pack.json";
    std::ofstream(pack)
        << R"({"Language": "Russian", "Words": ["кот"], "Hints": ["Мурлычет и ловит мышей"]})";
    const fs::path script = _root / "win.txt";
    std::ofstream(script)
        << "click PlayButton\nwait 6.5\npress к\nwait 1.25\npress о\nwait 1.25\npress т\nwait 6\nquit\n";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);  // for the window
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const bool headless : {true, false}) {
        // Both rounds start from the same bytes, which are compared again after the run.
        std::ofstream(SavePath(), std::ios::binary) << bytes;
        std::vector<std::string> arguments = {"--pack", pack.string(), "--seed",
                                              "3",      "--script",    script.string()};
        if (headless)
            arguments.push_back("--headless");
        // The script's waits alone add up to 15 seconds, so the limit is raised well above the
        // default 30 for slow runs.
        const Finished run = Run(arguments, 120);
        EXPECT_EQ(run.exitCode, 1) << (headless ? "headless: " : "window: ") << run.err;
        EXPECT_NE(run.err.find("Save failed"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("word-duel: the last save failed, so the record on disk misses the latest "
                               "progress: " +
                               SavePath().string() + " would be larger than 8388608 bytes\n"),
                  std::string::npos)
            << run.err;
        std::ifstream in(SavePath(), std::ios::binary);
        std::stringstream kept;
        kept << in.rdbuf();
        // EXPECT_TRUE on the comparison keeps a failure from printing two strings of about eight
        // million bytes.
        EXPECT_TRUE(kept.str() == bytes) << "the old file stays whole";
        // Nothing half-written beside it; the stats of the win went through on their own.
        EXPECT_EQ(DataNames(), (std::vector<std::string>{"PlayerSave.save", "stats.json"}));
    }
}
