// The window as a desktop expects it, through the game's binary and its window front end: F11 and
// Alt+Enter fill the display and go back, remembered in settings.json; the window opens where and as
// large as the settings say, fitted to its display; and on an X server (`./dev test-x11`) it carries
// the desktop entry's class and the game's icon.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include <sys/types.h>

#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Finished;
using testing_support::WordDuelProcess;

/// The width and height a PNG file's header gives.
glm::ivec2 PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto number = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {number(16), number(20)};
}

/// Whether the window tests run on an X server (`./dev test-x11`) rather than SDL's offscreen driver.
bool OnX11() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    return driver && std::string(driver) == "x11" && display && *display;
}

class WindowDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::MakeTempDir("word-duel-desktop");
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    /// Runs the window on `script`; on SDL's offscreen driver unless the tests run on an X server.
    Finished RunScript(const std::string& script) const {
        std::ofstream(dir / "script.txt") << script;
        // Mesa's drivers leave allocations behind at exit that are not the game's.
        std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
        if (!OnX11())
            env.push_back("SDL_VIDEODRIVER=offscreen");
        return WordDuelProcess(dir).Run(
            {"--script", (dir / "script.txt").string(), "--data-dir", (dir / "data").string()}, {}, env);
    }

    nlohmann::json Settings() const {
        std::ifstream in(dir / "data" / "settings.json");
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    void WriteSettings(const nlohmann::json& settings) const {
        std::ofstream(dir / "data" / "settings.json") << settings.dump();
    }

    fs::path dir;
};

TEST_F(WindowDesktopTest, F11AndAltEnterFillTheDisplayAndGoBackRememberingIt) {
    // An X server without a window manager takes a while to change the window's size: the waits
    // after a toggle give it time, as frames go by.
    const std::string shots = "wait 0.2\nshot " + (dir / "before.png").string() + "\nkey F11\nwait 2\nshot " +
                              (dir / "full.png").string() + "\n";
    const Finished toFull = RunScript(shots);
    ASSERT_EQ(toFull.exitCode, 0) << toFull.err;
    EXPECT_EQ(Settings().value("fullscreen", false), true);
    const glm::ivec2 before = PngSize(dir / "before.png");
    const glm::ivec2 full = PngSize(dir / "full.png");
    // The window's own shape, 540 by 960 points, shrunk to fit the display when that is smaller.
    EXPECT_NEAR(static_cast<float>(before.x) / static_cast<float>(before.y), 540.0f / 960.0f, 0.01f);
    EXPECT_NE(full, before) << "fullscreen takes the display's size";

    // The next run opens fullscreen, and Alt+Enter brings the window back.
    const Finished toWindow =
        RunScript("wait 0.2\nshot " + (dir / "again.png").string() + "\nkey Alt+Return\nwait 2\nshot " +
                  (dir / "back.png").string() + "\n");
    ASSERT_EQ(toWindow.exitCode, 0) << toWindow.err;
    EXPECT_EQ(PngSize(dir / "again.png"), full);
    EXPECT_EQ(PngSize(dir / "back.png"), before);
    EXPECT_EQ(Settings().value("fullscreen", true), false);

    // Return without Alt is no toggle: the setting stays.
    ASSERT_EQ(RunScript("key Return\nwait 0.2\n").exitCode, 0);
    EXPECT_EQ(Settings().value("fullscreen", true), false);
}

TEST_F(WindowDesktopTest, TheWindowOpensAtTheRememberedSizeFittedToItsDisplay) {
    const struct {
        const char* what;
        nlohmann::json window;
        /// {0, 0}: the game's own shape; {-1, -1}: smaller than asked, of its shape.
        glm::ivec2 expected;
    } cases[] = {
        {"as it was", {{"x", 40}, {"y", 30}, {"width", 700}, {"height", 420}}, {700, 420}},
        {"off every display: the game's own size, centred",
         {{"x", -90000}, {"y", 5}, {"width", 600}, {"height", 500}},
         {0, 0}},
        {"no whole placement: the game's own size", {{"x", 40}, {"width", 600}, {"height", 500}}, {0, 0}},
        {"larger than the display: shrunk, keeping its shape",
         {{"x", 0}, {"y", 0}, {"width", 2000}, {"height", 1000}},
         {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings({{"window", c.window}});
        const Finished run = RunScript("wait 0.2\nshot " + (dir / "shot.png").string() + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const glm::ivec2 size = PngSize(dir / "shot.png");
        const float shape = static_cast<float>(size.x) / static_cast<float>(size.y);
        if (c.expected == glm::ivec2(0)) {
            EXPECT_NEAR(shape, 540.0f / 960.0f, 0.01f);
        } else if (c.expected == glm::ivec2(-1)) {
            EXPECT_LT(size.x, 2000);
            EXPECT_NEAR(shape, 2.0f, 0.01f);
        } else {
            EXPECT_EQ(size, c.expected);
        }
        // Nobody moved the window: the run leaves the placement as the file had it.
        EXPECT_EQ(Settings()["window"], c.window);
    }
}

/// An X server of the test's own (Xvfb) at a given density, for as long as this lives; `display`
/// stays empty when Xvfb is not installed or does not start.
class OwnXServer {
public:
    OwnXServer(const fs::path& dir, int dpi) : _pidFile(dir / "xvfb.pid") {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
            return;
        const fs::path ready = dir / "xvfb.display";
        const std::string command = "Xvfb -displayfd 3 -dpi " + std::to_string(dpi) +
                                    " -screen 0 2400x2400x24 -nolisten tcp 3>'" + ready.string() +
                                    "' 2>/dev/null & echo $! >'" + _pidFile.string() + "'";
        if (std::system(command.c_str()) != 0)
            return;
        for (int i = 0; i < 100 && display.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream in(ready);
            std::string number;
            if (in >> number)
                display = ":" + number;
        }
    }
    ~OwnXServer() {
        std::ifstream in(_pidFile);
        if (pid_t pid = 0; in >> pid && pid > 0)
            kill(pid, SIGTERM);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    std::string display;

private:
    fs::path _pidFile;
};

TEST_F(WindowDesktopTest, OnA192DpiScreenTheWindowIsSizedInPointsAndDrawnAtTwiceThePixels) {
    OwnXServer server(dir, 192);
    if (server.display.empty())
        GTEST_SKIP() << "needs Xvfb (./dev test-x11 installs it)";
    WriteSettings({{"window", {{"x", 0}, {"y", 0}, {"width", 540}, {"height", 960}}}});
    std::ofstream(dir / "script.txt") << "wait 0.2\nshot " << (dir / "shot.png").string() << "\n";
    const Finished run = WordDuelProcess(dir).Run(
        {"--script", (dir / "script.txt").string(), "--data-dir", (dir / "data").string()}, {},
        {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", "SDL_VIDEODRIVER=x11",
         "DISPLAY=" + server.display});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PngSize(dir / "shot.png"), glm::ivec2(1080, 1920)) << "540 by 960 points, two pixels a point";
    EXPECT_EQ(Settings()["window"]["width"], 540) << "the place is kept in points";
}

TEST_F(WindowDesktopTest, AWindowThePlayerMovedAndResizedOpensThereTheNextTime) {
    OwnXServer server(dir, 96);
    if (server.display.empty())
        GTEST_SKIP() << "needs Xvfb (./dev test-x11 installs it)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xdotool (./dev test-x11 installs it)";
    const std::string display = "DISPLAY=" + server.display;
    const pid_t game = WordDuelProcess(dir).Start(
        {"--data-dir", (dir / "data").string()}, {},
        {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", "SDL_VIDEODRIVER=x11", display});
    ASSERT_GT(game, 0);
    const auto run = [&](const std::string& command) {
        std::string text;
        if (FILE* pipe = popen((display + " " + command + " 2>/dev/null").c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
            pclose(pipe);
        }
        return text;
    };
    std::string id;
    for (int tries = 0; tries < 100 && id.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::istringstream(run("xdotool search --pid " + std::to_string(game))) >> id;
    }
    // As a player would with a window manager: a new size, then a new place.
    if (!id.empty()) {
        run("xdotool windowsize " + id + " 450 800");
        run("xdotool windowmove " + id + " 120 90");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    kill(game, SIGTERM);  // SDL makes it a quit: the game closes as it does when the window is closed
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_FALSE(id.empty()) << "the game's window never showed";
    EXPECT_EQ(Settings()["window"], nlohmann::json({{"x", 120}, {"y", 90}, {"width", 450}, {"height", 800}}));
}

TEST_F(WindowDesktopTest, OnAnXServerTheWindowHasTheDesktopEntrysClassAndTheGamesIcon) {
    if (!OnX11())
        GTEST_SKIP() << "needs an X server: ./dev test-x11";
    if (std::system("command -v xprop >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xprop (x11-utils)";
    std::ofstream(dir / "script.txt") << "wait 10\n";
    const pid_t game = WordDuelProcess(dir).Start(
        {"--script", (dir / "script.txt").string(), "--data-dir", (dir / "data").string()}, {},
        {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(game, 0);
    std::string classes, icon;
    const auto read = [](const std::string& command) {
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
            pclose(pipe);
        }
        return text;
    };
    // The icon's numbers: width, height, then a pixel each as ARGB; the tile's accent colour,
    // #ffbd33 opaque, fills most of it.
    const auto hasIcon = [&] {
        return icon.find("_NET_WM_ICON(CARDINAL) = 256, 256, ") != std::string::npos &&
               icon.find(", 4294950195,") != std::string::npos;
    };
    // The game's window among the server's (other tests open windows of the same title): the one
    // whose _NET_WM_PID is the game's.
    const auto gameWindow = [&]() -> std::string {
        std::istringstream tree(read("xwininfo -root -tree 2>/dev/null"));
        for (std::string line; std::getline(tree, line);) {
            if (line.find("\"Word Duel\"") == std::string::npos)
                continue;
            std::istringstream fields(line);
            std::string id;
            fields >> id;
            if (read("xprop -id " + id + " _NET_WM_PID 2>/dev/null").find("= " + std::to_string(game)) !=
                std::string::npos)
                return id;
        }
        return "";
    };
    for (int tries = 0; tries < 80 && !(classes.find("WM_CLASS(STRING)") != std::string::npos && hasIcon());
         ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string id = gameWindow();
        if (id.empty())
            continue;
        classes = read("xprop -id " + id + " WM_CLASS 2>/dev/null");
        icon = read("xprop -id " + id + " -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null");
    }
    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_NE(classes.find("\"com.tarvel.WordDuel\""), std::string::npos) << classes;
    EXPECT_TRUE(hasIcon()) << icon.substr(0, 200);
}

}  // namespace
