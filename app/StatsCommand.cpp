#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "game/managers/PlayerStats.h"

namespace app {
namespace {

using tarvel::Managers::PlayerStats;
using tarvel::Managers::StatsRecord;

/// "1 win", "2 wins".
std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

/// A few lines of one part of the stats, for a person.
std::string Lines(const std::string& title, const StatsRecord& stats) {
    std::ostringstream out;
    out << title << '\n'
        << "  Battles:      " << stats.battles << " (" << Counted(stats.wins, "win", "wins") << ", "
        << Counted(stats.losses, "loss", "losses") << ", " << stats.left << " left)\n"
        << "  Win rate:     " << std::lround(stats.WinRate() * 100.0) << " %\n"
        << "  Win streak:   " << stats.currentStreak << " (best " << stats.bestStreak << ")\n"
        << "  Words found:  " << stats.wordsFound << '\n'
        << "  Misses a win:";
    for (std::size_t misses = 0; misses < stats.missHistogram.size(); ++misses)
        out << ' ' << misses << ':' << stats.missHistogram[misses];
    out << '\n';
    return out.str();
}

int Print(bool json) {
    // Read only: nothing is written, so no lock is needed. A damaged file is kept aside, as the game
    // would, and said on standard error.
    const std::unique_ptr<PlayerStats> stats = PlayerStats::Load(PlayerStats::Path());
    if (json) {
        std::cout << stats->ToJson().dump() << '\n';
        return 0;
    }
    std::cout << Lines("All battles", stats->Total());
    for (std::string_view language : PlayerStats::LANGUAGES)
        std::cout << Lines("Words in " + std::string(language), stats->Of(language));
    return 0;
}

}  // namespace

void AddStatsCommand(CommandLine& commandLine) {
    auto json = std::make_shared<bool>(false);
    CLI::App* stats = commandLine.app.add_subcommand(
        "stats", "Print the player's stats: battles, wins, losses, streaks, words found, misses");
    stats->add_flag("--json", *json, "Print them as one JSON object");
    stats->callback([&commandLine, json] { commandLine.run = [json] { return Print(*json); }; });
}

}  // namespace app
