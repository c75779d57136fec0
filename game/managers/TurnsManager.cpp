/*
 * Runs a battle as a turn machine: a miss reaches NextTurn, a hit ChangeTurnTo, and both raise
 * turn events, start the enemy when it is on turn and block the keys for a while. A battle ends
 * through spent hearts, a fully opened word or the player leaving. Each ending sets GameCompleted,
 * which stops further turn changes, and stores the word in the player record.
 */
#include "game/managers/TurnsManager.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/SaveManager.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/StringsOperations.h"

namespace tarvel::Managers {
namespace {

using Utils::FunctionTimer;

using Registry = engine::Registration<TurnsManager, engine::RegistrationRule::FirstWins>;

}  // namespace

TurnsManager& TurnsManager::Instance() {
    return Registry::GetOrMake([] { return std::unique_ptr<TurnsManager>(new TurnsManager()); });
}

// OnNewWordCreated fires within this call, but OnPlayerTurnBeginOrRepeat follows two seconds
// later, so its listeners run after those of the other two start events.
void TurnsManager::FreshGame() {
    GameCompleted = false;
    _enemyHealth = MAX_HEALTH;
    _playerHealth = MAX_HEALTH;
    _thisTurn = Turn::Player;
    _hittedCharsCount = 0;
    OnPlayerTurnBegin.Invoke();
    FunctionTimer::Create(
        engine::Bind(*this, [](TurnsManager& turns) { turns.OnPlayerTurnBeginOrRepeat.Invoke(); }), 2.0f);
    OnNewWordCreated.Invoke();
}

void TurnsManager::NextTurn() {
    // HealthEnded does more than answer: when a side has no hearts left it completes the battle,
    // events and save included, before returning true.
    if (HealthEnded() || GameCompleted)
        return;
    _thisTurn = _thisTurn == Turn::Player ? Turn::Enemy : Turn::Player;
    if (_thisTurn == Turn::Player) {
        OnPlayerTurnBegin.Invoke();
    } else {
        OnEnemyTurnBegin.Invoke();
    }
    if (_thisTurn == Turn::Player) {
        OnPlayerTurnBeginOrRepeat.Invoke();
    } else {
        OnEnemyTurnBeginOrRepeat.Invoke();
    }
    if (_thisTurn == Turn::Enemy)
        EnemyManager::Instance().StartTurn();
    BlockForTurnChange(2.25f);
}

// Raises only the BeginOrRepeat event, even when the turn really changes hands; the plain Begin
// events come from NextTurn and FreshGame. Hearts are not checked here.
void TurnsManager::ChangeTurnTo(Turn to) {
    if (GameCompleted)
        return;
    _thisTurn = to;
    if (to == Turn::Player) {
        OnPlayerTurnBeginOrRepeat.Invoke();
    } else {
        OnEnemyTurnBeginOrRepeat.Invoke();
    }
    if (_thisTurn == Turn::Enemy)
        EnemyManager::Instance().StartTurn();
    BlockForTurnChange(1.25f);
}

void TurnsManager::BlockForTurnChange(float seconds) {
    // The keys are blocked even when the player keeps the turn, so a hit also has its pause before
    // the next letter.
    BattleKeyboard::Instance()->SetBlockerTo(true);
    // The turn is read when the call falls due. A battle that ended meanwhile keeps its keys blocked:
    // the winning hit must not hand the keyboard back to the player of a finished battle.
    const auto followTheTurn = [](TurnsManager& turns) {
        BattleKeyboard::Instance()->SetBlockerTo(turns._thisTurn != Turn::Player || turns.GameCompleted);
    };
    FunctionTimer::Create(engine::Bind(*this, followTheTurn), seconds);
}

void TurnsManager::CheckWordEnded() {
    const auto distinct =
        Utils::StringsOperations::RemoveDuplicateChars(BattleKeyboard::Instance()->ThisWord).size();
    // With custom false the Turn::Player argument is ignored and the side on turn wins, so this
    // check must run before the turn passes on. For "banana" the distinct letters are b, a and n,
    // so the third hit ends the battle.
    if (_hittedCharsCount >= static_cast<int>(distinct))
        GameComplete(false, Turn::Player);
}

bool TurnsManager::HealthEnded() {
    // The enemy's hearts are looked at first, so if both sides stood at 0 the player would win.
    if (_enemyHealth <= 0) {
        PlayerWin();
        return true;
    }
    if (_playerHealth <= 0) {
        EnemyWin();
        return true;
    }
    return false;
}

void TurnsManager::PlayerWin() {
    GameComplete(true, Turn::Player);
    // Comes last: by now the win event has been raised and the word saved.
    OnHealthEnded.Invoke();
}

void TurnsManager::EnemyWin() {
    GameComplete(true, Turn::Enemy);
    OnHealthEnded.Invoke();
}

void TurnsManager::GameComplete(bool custom, Turn winner) {
    // The flags are set before any event goes out, so listeners already see a finished battle, and
    // a pending timer from BlockForTurnChange leaves the keys blocked.
    GameCompleted = true;
    GameBegin = false;
    BattleKeyboard::Instance()->SetBlockerTo(true);
    OnWordComplete.Invoke();
    const Turn winningSide = custom ? winner : _thisTurn;
    const bool hasPlayerWon = winningSide == Turn::Player;
    if (hasPlayerWon) {
        OnPlayerWin.Invoke();
    } else {
        OnEnemyWin.Invoke();
    }
    StoreWordAndSave();
    // The outcome is captured as a plain bool, so the popup five seconds later reports this
    // battle's winner whatever _thisTurn has become.
    FunctionTimer::Create([hasPlayerWon] { TurnsManager::Instance().OnResultDue.Invoke(hasPlayerWon); }, 5.0f,
                          "Game Ended");
}

// Raises neither a win event nor OnResultDue, so leaving names no winner and opens no result
// popup.
void TurnsManager::EndGame() {
    GameCompleted = true;
    GameBegin = false;
    BattleKeyboard::Instance()->SetBlockerTo(true);
    OnWordComplete.Invoke();
    StoreWordAndSave();
}

void TurnsManager::StoreWordAndSave() {
    SaveManager& saves = SaveManager::Instance();
    // Runs for wins, losses and battles left alike, and reads ThisWord at this moment, so it must
    // come before the keyboard is given another word.
    saves.PlayerSave.CompletedWords.push_back(BattleKeyboard::Instance()->ThisWord);
    saves.Save();
}

}  // namespace tarvel::Managers
