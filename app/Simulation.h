#pragma once
/// Whole battles headless: the computer opponent against an automatic player that touches a random
/// unused letter whenever the keyboard lets it. After each battle it skips every unlock popup and
/// presses the result popup's "Next battle" as soon as it can. The battles play on the record of the
/// data directory in force (`word-duel simulate` points it at a copy unless asked to `--save`).

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/core/Weak.h"

namespace app {

/// Counts what the battles raise through handlers bound to it (engine::Bind), so that the
/// process-wide events it subscribes to never call into a simulation that is gone.
class Simulation : public engine::Tracked {
public:
    struct BandCount {
        int letters = 0;
        int hits = 0;
    };
    struct Summary {
        int battles = 0;
        int playerWins = 0;
        int opponentWins = 0;
        int byHearts = 0;
        /// The opponent's drawn letters by chance band and by whether the word was 70 % open.
        std::map<char, std::map<bool, BandCount>> bands;
        std::vector<std::string> words;
    };

    explicit Simulation(const tarvel::SceneSetup::SceneContent& content);

    /// Plays one battle to its end: the first from the menu, each later one from the result popup of
    /// the one before. False if it had not ended an hour of game time after that one.
    bool PlayBattle();

    const Summary& Result() const { return _summary; }
    /// The summary as one JSON object.
    nlohmann::ordered_json Report() const;

private:
    /// Skips the unlock popups and presses "Next battle" once it can be pressed; false if it could
    /// not be by game time `deadline`.
    bool NextBattle(double deadline);
    void PlayerMove();
    void CountOpponentMove();

    HeadlessGame _game;
    Summary _summary;
};

}  // namespace app
