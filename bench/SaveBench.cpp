// Writing and reading a player record of 10,000 words: our save file code against .NET's
// BinaryFormatter (on Mono) with the same record, reported side by side with the ratio.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/platform/Text.h"
#include "game/managers/PlayerSaveFile.h"

namespace {

using tarvel::Managers::PlayerSaveFile;

constexpr int WORDS = 10000;
constexpr int MONO_ROUNDS = 100;

/// Ten thousand words, about one in five a repeat, a third of them Cyrillic; a name, a character
/// and twenty unlock marks.
const PlayerSave& Record() {
    static const PlayerSave record = [] {
        PlayerSave save;
        save.SetPlayerExp(WORDS / 2);
        save.SetPlayerName(u"Benchmark");
        save.SetCurrentCharacterSelected(u"Knight");
        for (int i = 0; i < WORDS; ++i) {
            const std::string number = std::to_string(i % 8000);
            save.CompletedWords.push_back(engine::text::ToUtf16((i % 3 ? "word" : "слово") + number));
        }
        for (int i = 0; i < 20; ++i)
            save.SetCharacterUnlockShown(engine::text::ToUtf16("Character" + std::to_string(i)));
        return save;
    }();
    return record;
}

void WriteRecord(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string stream = PlayerSaveFile::Encode(Record());
        bytes = stream.size();
        benchmark::DoNotOptimize(stream);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteRecord)->Unit(benchmark::kMicrosecond);

void ReadRecord(benchmark::State& state) {
    const std::string stream = PlayerSaveFile::Encode(Record());
    for (auto _ : state) {
        PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(stream);
        if (!decoded.save)
            state.SkipWithError(decoded.error.c_str());
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(ReadRecord)->Unit(benchmark::kMicrosecond);

/// Prints as the console reporter does and keeps each benchmark's time per iteration.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> nanoseconds;
};

/// BinaryFormatter reading our file of the record and writing the record back, in memory.
std::optional<nlohmann::json> MeasureMono() {
    std::string pattern = (std::filesystem::temp_directory_path() / "word-duel-bench-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::nullopt;
    close(fd);
    std::ofstream(pattern, std::ios::binary) << PlayerSaveFile::Encode(Record());
    const std::string command = std::string("'") + WORD_DUEL_MONO + "' '" + WORD_DUEL_PEER + "' bench '" +
                                pattern + "' " + std::to_string(MONO_ROUNDS);
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, got);
        if (pclose(pipe) != 0)
            out.clear();
    }
    std::filesystem::remove(pattern);
    nlohmann::json result = nlohmann::json::parse(out, nullptr, false);
    if (result.is_discarded())
        return std::nullopt;
    return result;
}

void Compare(const char* what, const std::map<std::string, double>& ours, const char* name, double mono) {
    auto found = ours.find(name);
    if (found == ours.end())
        return;
    std::printf("%-6s ours %9.1f us   BinaryFormatter on Mono %9.1f us   Mono / ours = %.1fx\n", what,
                found->second / 1000, mono / 1000, mono / found->second);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::optional<nlohmann::json> mono = MeasureMono();
    if (!mono) {
        std::fprintf(stderr, "save-bench: the Mono side did not run (%s %s)\n", WORD_DUEL_MONO,
                     WORD_DUEL_PEER);
        return 1;
    }
    std::printf("\nA record of %d words, %lld bytes, %d rounds on Mono after warming up:\n",
                mono->value("words", 0), mono->value("bytes", 0LL), MONO_ROUNDS);
    Compare("write", reporter.nanoseconds, "WriteRecord", mono->value("writeNs", 0.0));
    Compare("read", reporter.nanoseconds, "ReadRecord", mono->value("readNs", 0.0));
    return 0;
}
