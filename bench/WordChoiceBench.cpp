// Choosing the next word when nearly the whole pack has been played: 49,999 of 50,000 words, as a
// player who has gone through a large pack of their own. The choice alone, and the whole start of
// a battle in the real scene (the choice, the keyboard, the word row).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Text.h"
#include "game/controllers/TurnController.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "game/scene/GameScene.h"
#include "support/TempDir.h"

namespace {

/// "aaaa", "aaab", ...: `count` distinct words of four letters, in pack order.
std::vector<std::string> Words(int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        std::string word(4, 'a');
        for (int at = 3, rest = i; at >= 0; --at, rest /= 26)
            word[static_cast<std::size_t>(at)] = char('a' + rest % 26);
        words.push_back(word);
    }
    return words;
}

/// The played list: every word but the last, in an order of its own (the pack's reversed).
std::vector<std::u16string> PlayedAllButTheLast(const std::vector<std::string>& words) {
    std::vector<std::u16string> played;
    for (auto word = words.rbegin() + 1; word != words.rend(); ++word)
        played.push_back(engine::text::ToUtf16(*word));
    return played;
}

void BM_FirstUnplayedWord(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::string> words = Words(count);
    tarvel::Scriptable::LanguagePack pack;
    for (const auto& word : words) pack.Words.push_back(engine::text::ToUtf16(word));
    const std::vector<std::u16string> played = PlayedAllButTheLast(words);
    for (auto _ : state) benchmark::DoNotOptimize(pack.FirstUnplayed(played));
    state.SetLabel(std::to_string(count - 1) + " of " + std::to_string(count) + " played");
}
BENCHMARK(BM_FirstUnplayedWord)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BattleStartWithNearlyAllPlayed(benchmark::State& state) {
    engine::ResetProcessState();
    const auto dir = testing_support::MakeTempDir("word-duel-bench");
    engine::DataDirectory::SetPath(dir.string());
    const std::vector<std::string> words = Words(50000);
    nlohmann::json pack{{"Language", "English"}, {"Words", words}, {"Hints", words}};
    const auto packPath = dir / "pack.json";
    std::ofstream(packPath) << pack.dump();
    ::PlayerSave save;
    save.CompletedWords = PlayedAllButTheLast(words);
    if (!tarvel::Managers::PlayerSaveFile::Write(tarvel::Managers::SaveManager::SavePath(), save).Ok())
        state.SkipWithError("cannot write the save");
    tarvel::SceneSetup::SceneOptions options;
    options.packFile = packPath.string();
    {
        const auto content = tarvel::SceneSetup::LoadSceneContent(options);
        app::HeadlessGame game(content);
        for (auto _ : state) {
            tarvel::Controllers::TurnController::Instance()->RestartTurn();
            game.Frame();  // the word row of the battle before goes
        }
    }
    engine::ResetProcessState();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BattleStartWithNearlyAllPlayed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
