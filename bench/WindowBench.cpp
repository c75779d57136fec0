// What the game costs in a real window while the player does nothing, against an idle floor: an SDL2
// window of the game's size with a GLES 3 context over EGL, swapping with vsync (adaptive where the
// driver has it), that clears and presents at most 60 times a second and sleeps out the rest of each
// period. Both run in the X server of their own that this program starts (Xvfb: the game's own
// window, drawn on Mesa's software renderer, four threads unless LP_NUM_THREADS says), each in a
// process of its own, in rounds in turn so that a slower spell of the machine weighs on all alike.
// Measured:
//   - CPU seconds a second (all the process's threads) while the menu sits, and while a battle waits
//     for the player, the game paced as a player's window paces it;
//   - the time from starting the process to its first presented frame (the game's: the loaded menu);
//   - the peak resident memory, the game's after a battle's start.
// Prints, for instance:
//   idle menu: median 0.35 CPU-s/s; floor: median 0.094 CPU-s/s; ratio median 3.7
//   idle battle: median 0.48 CPU-s/s; floor: median 0.094 CPU-s/s; ratio median 5.1
//   start-up: median 150 ms to the first frame; floor: median 29 ms; ratio median 5.2
//   peak memory in a battle: median 184 MB; floor: median 70 MB; ratio median 2.6
//
// Run with `--child floor|menu|battle` it is one of the measured processes, and prints its figures.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoading.h"
#include "app/WindowFrontEnd.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Window.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

constexpr int ROUNDS = 3;
/// Real seconds over which the CPU is measured, in each process.
constexpr double MEASURED_SECONDS = 4.0;
/// Real seconds the menu is left to settle (its opening animations) before it is measured.
constexpr double MENU_SETTLES_SECONDS = 1.5;
/// The longest wait for the battle's first turn (real seconds).
constexpr double PATIENCE_SECONDS = 30.0;
constexpr double FLOOR_PERIOD = 1.0 / 60.0;

/// What one measured process found.
struct Figures {
    double firstFrame = 0;  ///< steady-clock seconds when its first frame was presented
    double cpu = 0;         ///< CPU seconds a second over the measured time
    double peakMegabytes = 0;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void Print(const Figures& figures) {
    std::printf("%.6f %.6f %.3f\n", figures.firstFrame, figures.cpu, figures.peakMegabytes);
}

/// CPU seconds a second while `run` runs.
template <typename Run>
double CpuWhile(Run run) {
    const double cpu = CpuSeconds(), wall = engine::Window::Seconds();
    run();
    return (CpuSeconds() - cpu) / (engine::Window::Seconds() - wall);
}

int Floor() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    double next = engine::Window::Seconds();
    const auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        next += FLOOR_PERIOD;
        const double now = engine::Window::Seconds();
        if (now < next)
            engine::Window::Sleep(next - now);
        else
            next = now;
    };
    Figures figures;
    frame();
    figures.firstFrame = engine::Window::Seconds();
    figures.cpu = CpuWhile([&] {
        for (const double end = engine::Window::Seconds() + MEASURED_SECONDS;
             engine::Window::Seconds() < end;)
            frame();
    });
    figures.peakMegabytes = PeakMegabytes();
    Print(figures);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int Game(bool battle) {
    const std::filesystem::path dataDir = testing_support::MakeTempDir("word-duel-window-bench");
    engine::DataDirectory::SetPath(dataDir.string());
    engine::Random::Seed(1);
    Figures figures;
    int status = 0;
    {
        const app::LoadedContent content = app::LoadContentOrExplain({});
        if (!content)
            return content.ExitStatus();
        engine::Window window;
        app::WindowGame game(*content, window);
        game.PlayFor(0);
        figures.firstFrame = engine::Window::Seconds();
        game.PlayFor(MENU_SETTLES_SECONDS);
        if (battle) {
            game.Session().Play();
            for (double waited = 0; !game.Session().PlayerMayPress(); waited += 0.1) {
                if (waited > PATIENCE_SECONDS) {
                    std::fprintf(stderr, "window-bench: the battle never came to the player's turn\n");
                    status = 1;
                    break;
                }
                game.PlayFor(0.1);
            }
        }
        figures.cpu = CpuWhile([&] { game.PlayFor(MEASURED_SECONDS); });
        figures.peakMegabytes = PeakMegabytes();
    }
    std::filesystem::remove_all(dataDir);
    Print(figures);
    return status;
}

/// An X server of its own, on a display it picks; stopped when this goes.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd",   fd,          "-screen",
                                      "0",    "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) {
            _pid = 0;
            close(fds[0]);
            return;
        }
        char number[32] = {};
        std::size_t got = 0;
        while (got + 1 < sizeof number) {
            const ssize_t n = read(fds[0], number + got, 1);
            if (n <= 0 || number[got] == '\n')
                break;
            got += static_cast<std::size_t>(n);
        }
        close(fds[0]);
        if (got > 0)
            _display = ":" + std::string(number, got);
    }
    ~XServer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    /// Empty when it could not start.
    const std::string& Display() const { return _display; }

private:
    pid_t _pid = 0;
    std::string _display;
};

/// Runs this program as one measured process; false when it failed.
bool Measure(const char* self, const char* what, Figures& figures, double& startUp) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = self, child = "--child", mode = what;
    char* argv[] = {program.data(), child.data(), mode.data(), nullptr};
    pid_t pid = 0;
    const double launched = engine::Window::Seconds();
    const bool spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; spawned && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 1;
    if (spawned)
        waitpid(pid, &status, 0);
    if (!spawned || status != 0 ||
        std::sscanf(out.c_str(), "%lf %lf %lf", &figures.firstFrame, &figures.cpu, &figures.peakMegabytes) !=
            3) {
        std::fprintf(stderr, "window-bench: the %s process failed\n", what);
        return false;
    }
    startUp = figures.firstFrame - launched;
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "4", 0);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        const std::string mode = argv[2];
        if (mode == "floor")
            return Floor();
        return Game(mode == "battle");
    }

    XServer server;
    if (server.Display().empty()) {
        std::fprintf(stderr, "window-bench: Xvfb does not start (it comes with the xvfb package)\n");
        return 1;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    const char* self = "/proc/self/exe";
    std::string path = std::filesystem::read_symlink(self).string();
    struct Series {
        std::vector<double> cpu, startUp, memory;
    };
    std::map<std::string, Series> series;
    for (int round = 0; round < ROUNDS; ++round)
        for (const char* what : {"floor", "menu", "battle"}) {
            Figures figures;
            double startUp = 0;
            if (!Measure(path.c_str(), what, figures, startUp))
                return 1;
            Series& s = series[what];
            s.cpu.push_back(figures.cpu);
            s.startUp.push_back(startUp * 1000.0);
            s.memory.push_back(figures.peakMegabytes);
        }
    const Series& floor = series["floor"];
    const double floorCpu = Median(floor.cpu);
    for (const char* what : {"menu", "battle"}) {
        const double cpu = Median(series[what].cpu);
        std::printf("idle %s: median %.3f CPU-s/s; floor: median %.3f CPU-s/s; ratio median %.1f\n", what,
                    cpu, floorCpu, cpu / floorCpu);
    }
    // Both game processes start alike, up to the menu.
    std::vector<double> startUps = series["menu"].startUp;
    startUps.insert(startUps.end(), series["battle"].startUp.begin(), series["battle"].startUp.end());
    const double startUp = Median(startUps), floorStartUp = Median(floor.startUp);
    std::printf("start-up: median %.0f ms to the first frame; floor: median %.0f ms; ratio median %.1f\n",
                startUp, floorStartUp, startUp / floorStartUp);
    const double memory = Median(series["battle"].memory), floorMemory = Median(floor.memory);
    std::printf("peak memory in a battle: median %.0f MB; floor: median %.0f MB; ratio median %.1f\n", memory,
                floorMemory, memory / floorMemory);
    return 0;
}
