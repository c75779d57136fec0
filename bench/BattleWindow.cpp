#include "bench/BattleWindow.h"

#include <stdlib.h>

#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDirectory.h"
#include "support/TempDir.h"

namespace bench {
namespace {

/// What must hold before the window opens: Mesa reads its environment when it loads.
std::filesystem::path PrepareProcess(const std::string& name) {
    setenv("LP_NUM_THREADS", "4", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // mixed as on a real output, heard by nobody
    engine::ResetProcessState();
    std::filesystem::path dataDir = testing_support::MakeTempDir(name);
    engine::DataDirectory::SetPath(dataDir.string());
    engine::Random::Seed(1);
    return dataDir;
}

engine::WindowOptions WithoutVsync() {
    engine::WindowOptions options;
    options.vsync = false;
    return options;
}

}  // namespace

std::string ShotArgument(int argc, char** argv) {
    std::string shot;
    // Stopping one short of the end guarantees a value after the flag: a closing `--shot` with
    // nothing behind it is ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--shot")
            shot = argv[i + 1];
    return shot;
}

// `dataDir` is declared first, so PrepareProcess runs before the window's constructor; members are
// made in declaration order, whatever the order of this list.
BattleWindow::BattleWindow(const std::string& name)
    : dataDir(PrepareProcess(name)),
      window(WithoutVsync()),
      drawable(window.DrawableSize()),
      content(tarvel::SceneSetup::LoadSceneContent({})),
      session(content) {
    session.Play();
}

BattleWindow::~BattleWindow() {
    std::filesystem::remove_all(dataDir);
}

}  // namespace bench
