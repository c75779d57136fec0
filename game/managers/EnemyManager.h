#pragma once
/// The computer opponent. Given the turn, it waits four or five seconds and presses one key through
/// the same path as a touch. It keeps the unpressed letters of the word and the other unpressed
/// letters of the alphabet, and draws from one or the other by a weighted coin whose weight follows
/// the player's experience and how much of the word is open.

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace tarvel::Managers {

class EnemyManager : public engine::Tracked {
public:
    /// The skill band of one move, for statistics: A, B or C by the player's experience, and whether
    /// the word was at least 70 % open. `drawn` is false when only one list had letters left.
    struct Move {
        char band = 'A';
        bool late = false;
        bool drawn = false;
        int chance = 0;
        char16_t letter = 0;
        bool hit = false;
    };

    /// The opponent, made on the first call; lives until the process ends (or its reset).
    static EnemyManager& Instance();

    engine::Event<> OnTurnStarted;
    engine::Event<> OnTurnEnded;

    /// Rebuilds both letter lists from the keyboard's word and alphabet; once per battle.
    void UpdateAlphabet();
    /// Removes a used letter from both lists.
    void RemoveCharFromLists(char16_t anyChar);
    /// Schedules the next move ("BeforeMove", 4 or 5 s) unless the battle is over.
    void StartTurn();

    /// The last move made, if any.
    const std::optional<Move>& LastMove() const { return _lastMove; }
    /// The chance in percent for a player with `playerExp` points, at a word `ratio` open.
    static int ChanceFor(int playerExp, float ratio);
    static char BandFor(int playerExp);

private:
    static constexpr int A_CHANCE_TO_FIRST = 60;
    static constexpr int A_CHANCE_TO_LAST = 20;
    static constexpr int B_CHANCE_TO_FIRST = 60;
    static constexpr int B_CHANCE_TO_LAST = 30;
    static constexpr int C_CHANCE_TO_FIRST = 50;
    static constexpr int C_CHANCE_TO_LAST = 50;

    EnemyManager() = default;
    void MakeTurn();
    char16_t PressRandomCharFromWord(const std::u16string& word);

    std::u16string _alphabetShort;
    std::u16string _thisWordShort;
    std::optional<Move> _lastMove;
};

}  // namespace tarvel::Managers
