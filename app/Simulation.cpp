/*
 * Plays battles back to back on a headless game and tallies how they end. The constructor hooks
 * counters onto the process-wide TurnsManager events, and those handlers fill the summary while
 * PlayBattle presses letters and runs frames. PlayBattle learns that a battle is over only from
 * the battle count going up. Report then turns the tallies into JSON, setting the opponent's
 * measured hit rates beside the expected ones.
 */
#include "app/Simulation.h"

#include "engine/core/Bind.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/TurnsManager.h"

namespace app {
namespace {

using tarvel::Managers::EnemyManager;
using tarvel::Managers::TurnsManager;

/// Game time one battle may take, from the end of the one before, before the simulation calls it
/// stuck.
constexpr double BATTLE_TIME_LIMIT = 3600;

}  // namespace

Simulation::Simulation(const tarvel::SceneSetup::SceneContent& content) : _game(content) {
    // Nobody watches a simulation: the characters need not move, nor a lost one's parts tumble, nor
    // the pieces of broken layers fly.
    _game.Session().SetCharacterMotion(false);
    _game.Session().SetDebrisPhysics(false);
    TurnsManager& turns = TurnsManager::Instance();
    turns.OnPlayerWin += engine::Bind(*this, [](Simulation& self) { ++self._summary.playerWins; });
    turns.OnEnemyWin += engine::Bind(*this, [](Simulation& self) { ++self._summary.opponentWins; });
    turns.OnHealthEnded += engine::Bind(*this, [](Simulation& self) { ++self._summary.byHearts; });
    // This count is also the end signal for PlayBattle's loop, so without this handler each battle
    // would run into the time limit.
    turns.OnWordComplete += engine::Bind(*this, [](Simulation& self) {
        ++self._summary.battles;
        self._summary.words.push_back(engine::text::ToUtf8(self._game.Session().BattleWord()));
    });
    turns.OnEnemyTurnEnded += engine::Bind(*this, &Simulation::CountOpponentMove);
}

bool Simulation::PlayBattle() {
    tarvel::SceneSetup::GameSession& session = _game.Session();
    const int ended = _summary.battles;
    const double started = engine::Time::Now();
    // The popups and the battle share one limit counted from `started`: 10 s spent reaching the
    // next battle leaves 3590 s to play it.
    if (ended == 0) {
        session.Play();
    } else if (!NextBattle(started + BATTLE_TIME_LIMIT)) {
        return false;
    }
    while (_summary.battles == ended) {
        if (engine::Time::Now() - started > BATTLE_TIME_LIMIT)
            return false;
        PlayerMove();
        _game.Frame();
    }
    return true;
}

bool Simulation::NextBattle(double deadline) {
    tarvel::SceneSetup::GameSession& session = _game.Session();
    while (engine::Time::Now() <= deadline) {
        // Which popup shows is cheap to ask; whether its button takes a touch yet means a search.
        using Screen = tarvel::SceneSetup::GameSession::Screen;
        if (session.Showing() == Screen::UnlockPopup && session.CanPress(tarvel::SceneSetup::SKIP_BUTTON))
            session.Skip();  // the result popup comes back at once
        // Tested again after a skip in the same pass, so a result popup that is back already needs
        // no extra frame.
        if (session.Showing() == Screen::ResultPopup &&
            session.CanPress(tarvel::SceneSetup::NEXT_BATTLE_BUTTON))
            return static_cast<bool>(session.Next());
        _game.Frame();
    }
    return false;
}

void Simulation::PlayerMove() {
    const std::u16string letters = _game.Session().PressableLetters();
    if (letters.empty())
        return;
    // The draw indexes `letters` directly, so it relies on Range leaving out its upper end; the
    // return above keeps an empty range from being drawn.
    _game.Session().Press(
        letters[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(letters.size())))]);
}

void Simulation::CountOpponentMove() {
    const auto& move = EnemyManager::Instance().LastMove();
    if (!move || !move->drawn)
        return;  // only one list was left: no coin was tossed
    BandCount& count = _summary.bands[move->band][move->late];
    ++count.letters;
    count.hits += move->hit ? 1 : 0;
}

nlohmann::ordered_json Simulation::Report() const {
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();
    for (char band : {'A', 'B', 'C'}) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (bool late : {false, true}) {
            BandCount count;
            // The lookup avoids operator[], which would insert and cannot be used in a const
            // method; a band never drawn from keeps the zero count.
            if (auto found = _summary.bands.find(band);
                found != _summary.bands.end() && found->second.count(late))
                count = found->second.at(late);
            // The band is turned back into a sample input for ChanceFor: 0, 5 or 15, with 1.0 or
            // 0.0 for the open share.
            const int chance = EnemyManager::ChanceFor(band == 'A'   ? 0
                                                       : band == 'B' ? 5
                                                                     : 15,
                                                       late ? 1.0f : 0.0f);
            // The cast keeps the fraction (3 hits of 4 give 0.75, not 0), and no letters gives 0.0
            // instead of a division by zero. A chance of 59 is reported as 0.6.
            entry[late ? "ratioAtLeast0.7" : "ratioBelow0.7"] = {
                {"letters", count.letters},
                {"hits", count.hits},
                {"hitRate", count.letters ? static_cast<double>(count.hits) / count.letters : 0.0},
                {"expectedRate", (chance + 1) / 100.0}};
        }
        bands[std::string(1, band)] = entry;
    }
    // Battles ended by word are derived, not counted: 10 battles with 3 by hearts give 7. This
    // relies on a battle lost on hearts raising OnWordComplete too.
    return {{"battles", _summary.battles},
            {"playerWins", _summary.playerWins},
            {"opponentWins", _summary.opponentWins},
            {"endedByWord", _summary.battles - _summary.byHearts},
            {"endedByHearts", _summary.byHearts},
            {"opponentLetters", bands},
            {"words", _summary.words}};
}

}  // namespace app
