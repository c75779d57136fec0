// One writer per data folder, with real processes: a window holds its folder's lock while it runs,
// a second window and every command that writes are refused with the holder's pid (the commands
// after waiting up to 2 s), commands that only read go on, and a kill -9 frees the folder. Two
// simulations saving on one record at once both count: none overwrites the other's wins.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Storage.h"
#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::Finished;
using testing_support::WordDuelProcess;

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = testing_support::MakeTempDir("word-duel-lock");
        _data = _root / "data";
        fs::create_directory(_data);
    }
    void TearDown() override {
        for (const pid_t pid : _started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(_root);
    }

    /// A process of its own folder for its output, so that processes running at once keep theirs apart.
    WordDuelProcess Process(const std::string& name) const {
        fs::create_directories(_root / name);
        return WordDuelProcess(_root / name);
    }

    /// A window on the data folder, on SDL's offscreen driver, once it holds the folder's lock.
    pid_t StartWindow() {
        const pid_t pid =
            Process("window").Start({"--data-dir", _data.string()}, {}, {"SDL_VIDEODRIVER=offscreen"}, true);
        EXPECT_GT(pid, 0);
        _started.push_back(pid);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (engine::storage::FolderLockHolder(_data.string()) != pid && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(engine::storage::FolderLockHolder(_data.string()), pid) << "the window holds the folder";
        return pid;
    }

    std::string Data() const { return _data.string(); }

    fs::path _root;
    fs::path _data;
    std::vector<pid_t> _started;
};

TEST_F(DataFolderLockTest, WhileAWindowRunsWritersAreRefusedAndReadersGoOn) {
    ASSERT_EQ(
        Process("setup").Run({"save", "import", R"({"exp":15,"name":"Ada"})", "--data-dir", Data()}).exitCode,
        0);
    const pid_t window = StartWindow();
    const std::string busy = "is in use by another Word Duel (pid " + std::to_string(window) + ")\n";
    fs::create_directory_symlink(_data, _root / "link");
    const std::string link = (_root / "link").string();

    // A second window says so at once, in one line.
    const Finished second = Process("second").Run({"--data-dir", Data()}, {}, {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, "word-duel: the data folder " + Data() + " " + busy);

    fs::path script = _root / "quit.txt";
    std::ofstream(script) << "wait 1\nquit\n";
    const std::vector<std::vector<std::string>> writers = {
        {"debug", "add-exp", "--times", "10", "--data-dir", Data()},
        {"debug", "clear-save", "--data-dir", Data()},
        {"save", "import", R"({"exp":99})", "--data-dir", Data()},
        {"save", "import", R"({"exp":99})", "--file", link + "/PlayerSave.save"},
        {"simulate", "--battles", "1", "--save", "--data-dir", Data()},
        {"--headless", "--script", script.string(), "--data-dir", link},
    };
    for (const auto& command : writers) {
        const auto start = Clock::now();
        const Finished run = Process("writer").Run(command);
        const auto waited = Clock::now() - start;
        EXPECT_EQ(run.exitCode, 1) << command[0] << " " << command[1] << ": " << run.err;
        EXPECT_NE(run.err.find(busy), std::string::npos)
            << command[0] << " " << command[1] << ": " << run.err;
        EXPECT_EQ(run.ErrorLines(), 1) << run.err;
        EXPECT_GE(waited, std::chrono::milliseconds(1900))
            << command[0] << " " << command[1] << " waits first";
    }

    // Readers do not wait, and the record is as it was.
    const Finished exported = Process("reader").Run({"save", "export", "--data-dir", Data()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(nlohmann::json::parse(exported.out)["exp"], 15);
    EXPECT_EQ(Process("reader").Run({"save", "show", "--data-dir", link}).exitCode, 0);
    EXPECT_EQ(Process("reader").Run({"save", "path", "--data-dir", Data()}).exitCode, 0);

    // A window killed outright frees the folder.
    ::kill(window, SIGKILL);
    ::waitpid(window, nullptr, 0);
    _started.clear();
    const Finished after = Process("after").Run({"debug", "add-exp", "--data-dir", Data()});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(
        nlohmann::json::parse(Process("reader").Run({"save", "export", "--data-dir", Data()}).out)["exp"],
        16);
}

TEST_F(DataFolderLockTest, TwoSimulationsSavingOnOneRecordLoseNoWin) {
    std::vector<pid_t> runs;
    for (const char* seed : {"1", "2"})
        runs.push_back(
            Process(std::string("run") + seed)
                .Start({"simulate", "--battles", "40", "--save", "--seed", seed, "--data-dir", Data()}));
    int expected = 5;  // a new record's
    int done = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(runs[i], &status, 0), runs[i]);
        ASSERT_TRUE(WIFEXITED(status));
        const fs::path folder = _root / ("run" + std::to_string(i + 1));
        const std::string out = WordDuelProcess::Contents(folder / "stdout");
        const std::string err = WordDuelProcess::Contents(folder / "stderr");
        if (WEXITSTATUS(status) == 0) {
            expected += nlohmann::json::parse(out)["playerWins"].get<int>();
            ++done;
        } else {
            // The one that found the folder taken waited, then refused before it played.
            EXPECT_EQ(WEXITSTATUS(status), 1) << err;
            EXPECT_NE(err.find("is in use by another Word Duel (pid "), std::string::npos) << err;
            EXPECT_TRUE(out.empty()) << out;
        }
    }
    EXPECT_GE(done, 1);
    const Finished exported = Process("reader").Run({"save", "export", "--data-dir", Data()});
    EXPECT_EQ(nlohmann::json::parse(exported.out)["exp"], expected) << "every counted win is on disk";
}

}  // namespace
