#include <cstdio>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Headless.h"
#include "app/SceneLoading.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"

namespace app {
namespace {

using tarvel::Managers::EnemyManager;
using tarvel::Managers::Turn;
using tarvel::Managers::TurnsManager;
using tarvel::UI::UIKeyboard::UIKeyboard;

/// Game time one battle may take before the simulation calls it stuck.
constexpr double BATTLE_TIME_LIMIT = 3600;
/// The result popup opens this long after a battle ends; the next battle starts from it.
constexpr double POPUP_DELAY = 5.0;

struct BandCount {
    int letters = 0;
    int hits = 0;
};

struct Summary {
    int battles = 0;
    int playerWins = 0;
    int opponentWins = 0;
    int byHearts = 0;
    std::map<char, std::map<bool, BandCount>> bands;  ///< band, late in the word
    std::vector<std::string> words;
};

/// The automatic player: whenever the keyboard lets it, it touches a random key not pressed yet.
void PlayerMove(HeadlessGame& game) {
    const TurnsManager& turns = TurnsManager::Instance();
    UIKeyboard* keyboard = UIKeyboard::Instance().Get();
    if (!keyboard || turns.GameCompleted || turns.ThisTurn() != Turn::Player || keyboard->BlockerShown())
        return;
    std::vector<std::string> unused;
    for (const auto& key : keyboard->Keys())
        if (key && key->Pressable())
            unused.push_back(key->Owner().Name());
    if (unused.empty())
        return;
    game.Click(unused[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(unused.size())))]);
}

nlohmann::ordered_json Report(const Summary& summary) {
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();
    for (char band : {'A', 'B', 'C'}) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (bool late : {false, true}) {
            const auto found = summary.bands.find(band);
            BandCount count;
            if (found != summary.bands.end() && found->second.count(late))
                count = found->second.at(late);
            const int chance = EnemyManager::ChanceFor(band == 'A'   ? 0
                                                       : band == 'B' ? 5
                                                                     : 15,
                                                       late ? 1.0f : 0.0f);
            entry[late ? "ratioAtLeast0.7" : "ratioBelow0.7"] = {
                {"letters", count.letters},
                {"hits", count.hits},
                {"hitRate", count.letters ? static_cast<double>(count.hits) / count.letters : 0.0},
                {"expectedRate", (chance + 1) / 100.0}};
        }
        bands[std::string(1, band)] = entry;
    }
    return {{"battles", summary.battles},
            {"playerWins", summary.playerWins},
            {"opponentWins", summary.opponentWins},
            {"endedByWord", summary.battles - summary.byHearts},
            {"endedByHearts", summary.byHearts},
            {"opponentLetters", bands},
            {"words", summary.words}};
}

int Simulate(const CommandLine& commandLine, int battles) {
    const auto content = LoadContentOrExplain(commandLine.options);
    if (!content)
        return 1;
    UseErrorConsole();
    HeadlessGame game(*content);

    Summary summary;
    TurnsManager& turns = TurnsManager::Instance();
    turns.OnPlayerWin += [&] { ++summary.playerWins; };
    turns.OnEnemyWin += [&] { ++summary.opponentWins; };
    turns.OnHealthEnded += [&] { ++summary.byHearts; };
    turns.OnWordComplete += [&] {
        ++summary.battles;
        summary.words.push_back(engine::text::ToUtf8(UIKeyboard::Instance()->ThisWord));
    };
    turns.OnEnemyTurnEnded += [&] {
        const auto& move = EnemyManager::Instance().LastMove();
        if (!move || !move->drawn)
            return;  // only one list was left: no coin was tossed
        BandCount& count = summary.bands[move->band][move->late];
        ++count.letters;
        count.hits += move->hit ? 1 : 0;
    };

    game.Click("PlayButton");
    for (int battle = 0; battle < battles; ++battle) {
        if (battle > 0)
            game.Next();
        const double started = engine::Time::Now();
        while (summary.battles <= battle) {
            if (engine::Time::Now() - started > BATTLE_TIME_LIMIT) {
                std::fprintf(stderr, "word-duel: battle %d did not end within %.0f s of game time\n",
                             battle + 1, BATTLE_TIME_LIMIT);
                return 1;
            }
            PlayerMove(game);
            game.Frame();
        }
        game.Wait(POPUP_DELAY);
    }
    std::cout << Report(summary).dump() << '\n';
    return 0;
}

}  // namespace

void AddSimulateCommand(CommandLine& commandLine) {
    auto battles = std::make_shared<int>(1);
    CLI::App* simulate = commandLine.app.add_subcommand(
        "simulate", "Play whole battles headless: the opponent against an automatic player");
    simulate->add_option("--battles", *battles, "How many battles")->check(CLI::PositiveNumber)->required();
    simulate->callback([&commandLine, battles] {
        commandLine.run = [&commandLine, battles] { return Simulate(commandLine, *battles); };
    });
}

}  // namespace app
