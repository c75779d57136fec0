#pragma once
/// The state of the battle that is running (or last ran): whose turn it is, both sides' hearts, the
/// distinct letters hit so far, and whether the battle is over. It owns the turn machine and the
/// seventeen battle events through which the rest of the game learns what happened. A process-wide
/// singleton; it never drives itself: the keyboard's judging and the turn controller call it.

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "game/managers/Turn.h"

namespace tarvel::Managers {

class TurnsManager : public engine::Tracked {
public:
    /// The battle state, made on the first call; lives until the process ends (or its reset).
    static TurnsManager& Instance();

    bool GameCompleted = false;
    /// A letter has been judged in the running battle (set by the keyboard, cleared at the end).
    bool GameBegin = false;

    // The battle events, in declaration order.
    engine::Event<> OnPlayerTurnBegin{"OnPlayerTurnBegin"};
    engine::Event<> OnPlayerTurnEnded{"OnPlayerTurnEnded"};
    engine::Event<> OnNewSessionStarted{"OnNewSessionStarted"};
    engine::Event<> OnPlayerTurnBeginOrRepeat{"OnPlayerTurnBeginOrRepeat"};
    engine::Event<> OnEnemyTurnBeginOrRepeat{"OnEnemyTurnBeginOrRepeat"};
    engine::Event<> OnEnemyTurnBegin{"OnEnemyTurnBegin"};
    engine::Event<> OnEnemyTurnEnded{"OnEnemyTurnEnded"};
    engine::Event<> OnCorrectChosed{"OnCorrectChosed"};
    engine::Event<> OnWrongChosed{"OnWrongChosed"};
    engine::Event<> OnPlayerWin{"OnPlayerWin"};
    engine::Event<> OnEnemyWin{"OnEnemyWin"};
    engine::Event<> OnWordComplete{"OnWordComplete"};
    engine::Event<> OnNewWordCreated{"OnNewWordCreated"};
    engine::Event<> OnFirstStart{"OnFirstStart"};
    engine::Event<> OnGoToMenuInLevel{"OnGoToMenuInLevel"};
    engine::Event<> OnGoToMenuAfterLevel{"OnGoToMenuAfterLevel"};
    engine::Event<> OnHealthEnded{"OnHealthEnded"};

    // What the battle asks of the screens, which subscribe when they wake: requests, not battle
    // events, so unnamed and untraced.
    /// The result popup opens: true when the player won.
    engine::Event<bool> OnResultDue;
    /// The canvas moves to the menu.
    engine::Event<> OnMenuDue;
    /// The word display shows a new word (lower case) and its hint.
    engine::Event<const std::u16string&, const std::u16string&> OnWordDealt;
    /// The category chip shows the new word's category.
    engine::Event<std::u16string_view> OnCategoryDealt;
    /// The word display opens every letter of the word (a side's hearts are spent).
    engine::Event<> OnWordOpenDue;

    Turn ThisTurn() const { return _thisTurn; }
    int HittedCharsCount() const { return _hittedCharsCount; }
    int PlayerHealth() const { return _playerHealth; }
    int EnemyHealth() const { return _enemyHealth; }

    /// Starts a battle: seven hearts each, the player on turn, the start events.
    void FreshGame();
    /// After a miss: ends the battle if a side has no hearts, otherwise passes the turn.
    void NextTurn();
    /// After a hit: the side that hit keeps (or gets) the turn.
    void ChangeTurnTo(Turn to);
    void IncreaseHitted() { ++_hittedCharsCount; }
    void ReduceHealthPlayer() { --_playerHealth; }
    void ReduceHealthEnemy() { --_enemyHealth; }
    /// Completes the battle once every distinct letter of the word is hit.
    void CheckWordEnded();
    /// The player leaves: the battle ends with no winner and its word counts as played.
    void EndGame();

private:
    static constexpr int MAX_HEALTH = 7;

    TurnsManager() = default;
    void GameComplete(bool custom, Turn winner);
    bool HealthEnded();
    void PlayerWin();
    void EnemyWin();
    void StoreWordAndSave();
    /// Blocks the keys now and, `seconds` later, lets the player at them if the player holds the turn.
    void BlockForTurnChange(float seconds);

    int _enemyHealth = MAX_HEALTH;
    int _playerHealth = MAX_HEALTH;
    Turn _thisTurn = Turn::Player;
    int _hittedCharsCount = 0;
};

}  // namespace tarvel::Managers
