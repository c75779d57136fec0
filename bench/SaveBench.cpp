// Writing and reading a player record: our save file code against .NET's BinaryFormatter (on Mono)
// with the same record of 10,000 words, and the whole durable save (encode, write, flush, rename,
// flush of the folder) against a plain write of the same bytes with the same flushes, at 10,000
// and 100,000 words. Each comparison prints its ratio beside its goal.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
constexpr int MANY_WORDS = 100000;
constexpr int MONO_ROUNDS = 100;

/// The number in letters of an alphabet of ten, as a pack's words are letters only.
std::u16string Spelled(int number, std::u16string_view digits) {
    std::u16string letters;
    do {
        letters += digits[static_cast<std::size_t>(number % 10)];
        number /= 10;
    } while (number > 0);
    return letters;
}

/// `words` words, about one in five a repeat, a third of them Cyrillic; a name, a character and
/// twenty unlock marks.
PlayerSave MakeRecord(int words) {
    PlayerSave save;
    save.SetPlayerExp(words / 2);
    save.SetPlayerName(u"Benchmark");
    save.SetCurrentCharacterSelected(u"Knight");
    for (int i = 0; i < words; ++i) {
        const int number = i % (words * 4 / 5);
        save.CompletedWords.push_back(i % 3 ? u"word" + Spelled(number, u"abcdefghij")
                                            : u"слово" + Spelled(number, u"абвгдежзий"));
    }
    for (int i = 0; i < 20; ++i)
        save.SetCharacterUnlockShown(engine::text::ToUtf16("Character" + std::to_string(i)));
    return save;
}

const PlayerSave& Record(int words) {
    static const PlayerSave some = MakeRecord(WORDS);
    static const PlayerSave many = MakeRecord(MANY_WORDS);
    return words == WORDS ? some : many;
}

void WriteRecord(benchmark::State& state) {
    const PlayerSave& record = Record(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string stream = PlayerSaveFile::Encode(record);
        bytes = stream.size();
        benchmark::DoNotOptimize(stream);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteRecord)->Arg(WORDS)->Arg(MANY_WORDS)->Unit(benchmark::kMicrosecond);

void ReadRecord(benchmark::State& state) {
    const std::string stream = PlayerSaveFile::Encode(Record(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(stream);
        if (!decoded.save)
            state.SkipWithError(decoded.error.c_str());
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(ReadRecord)->Arg(WORDS)->Arg(MANY_WORDS)->Unit(benchmark::kMicrosecond);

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
    std::ofstream(pattern, std::ios::binary) << PlayerSaveFile::Encode(Record(WORDS));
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

void Compare(const char* what, const std::map<std::string, double>& ours, const std::string& name,
             double mono) {
    auto found = ours.find(name);
    if (found == ours.end())
        return;
    std::printf("%-6s ours %9.1f us   BinaryFormatter on Mono %9.1f us   Mono / ours = %.1fx%s\n", what,
                found->second / 1000, mono / 1000, mono / found->second,
                std::string_view(what) == "write" ? "   (goal: at least 20x)" : "");
}

/// The plain C way to replace a file durably, with the bytes ready: the same calls as our save
/// makes, and nothing else.
bool PlainDurableWrite(const std::string& folder, const std::string& bytes) {
    const std::string path = folder + "/Plain.save";
    const std::string temporary = path + ".tmp";
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    bool ok = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(file) == 0 && ok;
    ok = ::close(file) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && directory >= 0 && ::fsync(directory) == 0;
    if (directory >= 0)
        ::close(directory);
    return ok;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

/// Our durable save of the record against the plain write of its bytes, in turns, so that both
/// meet the same moods of the disk; the medians of each.
bool CompareDurableSaves(const std::string& folder, int words, int rounds, double goal) {
    const PlayerSave& record = Record(words);
    const std::string bytes = PlayerSaveFile::Encode(record);
    const std::string path = folder + "/PlayerSave.save";
    std::vector<double> ours;
    std::vector<double> plain;
    for (int round = 0; round < rounds + 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (!PlayerSaveFile::Write(path, record).Ok())
            return false;
        auto middle = std::chrono::steady_clock::now();
        if (!PlainDurableWrite(folder, bytes))
            return false;
        auto end = std::chrono::steady_clock::now();
        if (round < 3)
            continue;  // warming up
        ours.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        plain.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    const double oursMedian = Median(ours);
    const double plainMedian = Median(plain);
    std::printf(
        "durable save of %6d words (%7zu bytes): ours %8.1f us   plain write, same syncs %8.1f us   "
        "ours / plain = %.2fx   (goal: at most %.1fx)\n",
        words, bytes.size(), oursMedian, plainMedian, oursMedian / plainMedian, goal);
    return true;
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
    const std::string some = "/" + std::to_string(WORDS);
    Compare("write", reporter.nanoseconds, "WriteRecord" + some, mono->value("writeNs", 0.0));
    Compare("read", reporter.nanoseconds, "ReadRecord" + some, mono->value("readNs", 0.0));

    // On the disk of the build, not in a temporary folder that may live in memory, where a flush
    // costs nothing.
    std::string pattern = std::string(WORD_DUEL_BENCH_DIR) + "/durable-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "save-bench: cannot make a folder in %s\n", WORD_DUEL_BENCH_DIR);
        return 1;
    }
    std::printf("\nThe whole durable save, medians of turns with a plain write in %s:\n", pattern.c_str());
    const bool saved =
        CompareDurableSaves(pattern, WORDS, 300, 1.2) && CompareDurableSaves(pattern, MANY_WORDS, 100, 1.5);
    std::filesystem::remove_all(pattern);
    if (!saved) {
        std::fprintf(stderr, "save-bench: a durable save failed in %s\n", pattern.c_str());
        return 1;
    }
    return 0;
}
