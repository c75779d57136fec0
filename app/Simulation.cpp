#include "app/Simulation.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"

namespace app {
namespace {

using tarvel::Managers::EnemyManager;
using tarvel::Managers::TurnsManager;
using tarvel::UI::UIKeyboard::UIKeyboard;

/// Game time one battle may take before the simulation calls it stuck.
constexpr double BATTLE_TIME_LIMIT = 3600;
/// The result popup opens this long after a battle ends; the next battle starts from it.
constexpr double POPUP_DELAY = 5.0;

}  // namespace

Simulation::Simulation(const tarvel::SceneSetup::SceneContent& content) : _game(content) {
    TurnsManager& turns = TurnsManager::Instance();
    turns.OnPlayerWin += [this] { ++_summary.playerWins; };
    turns.OnEnemyWin += [this] { ++_summary.opponentWins; };
    turns.OnHealthEnded += [this] { ++_summary.byHearts; };
    turns.OnWordComplete += [this] {
        ++_summary.battles;
        _summary.words.push_back(engine::text::ToUtf8(UIKeyboard::Instance()->ThisWord));
    };
    turns.OnEnemyTurnEnded += [this] {
        const auto& move = EnemyManager::Instance().LastMove();
        if (!move || !move->drawn)
            return;  // only one list was left: no coin was tossed
        BandCount& count = _summary.bands[move->band][move->late];
        ++count.letters;
        count.hits += move->hit ? 1 : 0;
    };
}

bool Simulation::PlayBattle() {
    const int ended = _summary.battles;
    if (ended == 0) {
        _game.Click("PlayButton");
    } else {
        _game.Next();
    }
    const double started = engine::Time::Now();
    while (_summary.battles == ended) {
        if (engine::Time::Now() - started > BATTLE_TIME_LIMIT)
            return false;
        PlayerMove();
        _game.Frame();
    }
    _game.Wait(POPUP_DELAY);
    return true;
}

void Simulation::PlayerMove() {
    if (!HeadlessGame::PlayerMayPress())
        return;
    UIKeyboard* keyboard = UIKeyboard::Instance().Get();
    std::vector<std::string> unused;
    for (const auto& key : keyboard->Keys())
        if (key && key->Pressable())
            unused.push_back(key->Owner().Name());
    if (unused.empty())
        return;
    _game.Click(unused[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(unused.size())))]);
}

nlohmann::ordered_json Simulation::Report() const {
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();
    for (char band : {'A', 'B', 'C'}) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (bool late : {false, true}) {
            BandCount count;
            if (auto found = _summary.bands.find(band);
                found != _summary.bands.end() && found->second.count(late))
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
    return {{"battles", _summary.battles},
            {"playerWins", _summary.playerWins},
            {"opponentWins", _summary.opponentWins},
            {"endedByWord", _summary.battles - _summary.byHearts},
            {"endedByHearts", _summary.byHearts},
            {"opponentLetters", bands},
            {"words", _summary.words}};
}

}  // namespace app
