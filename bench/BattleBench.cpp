// Whole battles headless, as `word-duel simulate` plays them: how fast the real scene runs.

#include <benchmark/benchmark.h>

#include "app/Simulation.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "support/TempDir.h"

namespace {

// One iteration is one battle, all played by the same Simulation. The process state is reset
// first; the data folder and the seed are then set before the content loads and the simulation is
// made.
void BM_WholeBattles(benchmark::State& state) {
    engine::ResetProcessState();
    const auto dataDir = testing_support::MakeTempDir("word-duel-bench");
    engine::DataDirectory::SetPath(dataDir.string());
    engine::Random::Seed(1);
    const auto content = tarvel::SceneSetup::LoadSceneContent({});
    app::Simulation simulation(content);
    // Frames counted before the first battle are taken off, so the average below covers the
    // battles alone: 6000 frames over 2 iterations would give 3000.
    const auto startFrame = engine::Time::FrameCount();
    for (auto _ : state)
        if (!simulation.PlayBattle())
            state.SkipWithError("a battle did not end");
    state.counters["battles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/battle"] = static_cast<double>(engine::Time::FrameCount() - startFrame) /
                                      static_cast<double>(state.iterations());
    // The folder was made for this call alone, so each call leaves nothing behind.
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_WholeBattles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
