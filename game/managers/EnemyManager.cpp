/*
 * Plays the computer's side of a battle in timed steps. UpdateAlphabet must fill the two letter
 * lists before the first move; StartTurn then sets a timer, and MakeTurn picks a list, presses a
 * key and announces the end of the turn. MakeTurn does not shorten the lists itself: unless
 * RemoveCharFromLists is called for each pressed letter, the same one can be drawn again.
 */
#include "game/managers/EnemyManager.h"

#include "engine/core/Bind.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/RandomOperations.h"
#include "game/utils/StringsOperations.h"

namespace tarvel::Managers {
namespace {

using Utils::StringsOperations;

using Registry = engine::Registration<EnemyManager, engine::RegistrationRule::FirstWins>;

}  // namespace

EnemyManager& EnemyManager::Instance() {
    return Registry::GetOrMake([] { return std::unique_ptr<EnemyManager>(new EnemyManager()); });
}

void EnemyManager::UpdateAlphabet() {
    _thisWordShort = StringsOperations::RemoveDuplicateChars(BattleKeyboard::Instance()->ThisWord);
    // Needs the list made just above: for the word "hello" that one holds h, e, l and o, and this
    // one gets the alphabet without them.
    _alphabetShort =
        StringsOperations::RemoveCharsFromWord(_thisWordShort, BattleKeyboard::Instance()->Alphabet());
}

void EnemyManager::RemoveCharFromLists(char16_t anyChar) {
    std::erase(_thisWordShort, anyChar);
    std::erase(_alphabetShort, anyChar);
}

void EnemyManager::StartTurn() {
    OnTurnStarted.Invoke();
    if (TurnsManager::Instance().GameCompleted)
        return;
    const int seconds = engine::Random::Range(4, 6);
    Utils::FunctionTimer::Create(engine::Bind(*this, &EnemyManager::MakeTurn), static_cast<float>(seconds),
                                 "BeforeMove");
}

// The bounds are inclusive: 4 points give A, 5 to 14 give B, 15 give C. A new record has 5 points
// and so starts in B.
char EnemyManager::BandFor(int playerExp) {
    return playerExp <= 4 ? 'A' : playerExp <= 14 ? 'B' : 'C';
}

int EnemyManager::ChanceFor(int playerExp, float ratio) {
    const bool early = ratio < 0.7f;
    switch (BandFor(playerExp)) {
        case 'A':
            return early ? A_CHANCE_TO_FIRST : A_CHANCE_TO_LAST;
        case 'B':
            return early ? B_CHANCE_TO_FIRST : B_CHANCE_TO_LAST;
        default:
            return early ? C_CHANCE_TO_FIRST : C_CHANCE_TO_LAST;
    }
}

void EnemyManager::MakeTurn() {
    TurnsManager& turns = TurnsManager::Instance();
    // The timer fires seconds after StartTurn; by then the turn may have passed or the battle
    // ended.
    if (turns.ThisTurn() != Turn::Enemy || turns.GameCompleted)
        return;
    const auto distinct =
        StringsOperations::RemoveDuplicateChars(BattleKeyboard::Instance()->ThisWord).size();

    const int playerExp = SaveManager::Instance().PlayerSave.GetPlayerExp();
    // With 10 points and 7 distinct letters, 4 open give 0.57 and a 60 % chance to draw from the
    // word; 5 open give 0.71 and 30 %.
    const float ratio = static_cast<float>(turns.HittedCharsCount()) / static_cast<float>(distinct);
    Move move{BandFor(playerExp), !(ratio < 0.7f), false, ChanceFor(playerExp, ratio), 0, false};
    const std::u16string* source = nullptr;
    if (_thisWordShort.empty()) {
        source = &_alphabetShort;
    } else if (_alphabetShort.empty()) {
        source = &_thisWordShort;
    } else {
        move.drawn = true;
        source = Utils::RandomOperations::TryWithChance(move.chance) ? &_thisWordShort : &_alphabetShort;
    }
    // The judging below shortens the lists, so press from a copy.
    const std::u16string candidates = *source;
    move.letter = PressRandomCharFromWord(candidates);
    // Looked up in the full word, because judging the press may already have taken the letter off
    // the short list.
    move.hit = BattleKeyboard::Instance()->ThisWord.find(move.letter) != std::u16string::npos;
    _lastMove = move;
    OnTurnEnded.Invoke();
    turns.OnEnemyTurnEnded.Invoke();
}

char16_t EnemyManager::PressRandomCharFromWord(const std::u16string& word) {
    const char16_t ch = StringsOperations::GetRandomCharFromWord(word);
    BattleKeyboard::Instance()->SetButtonCheckedByChar(ch);
    return ch;
}

}  // namespace tarvel::Managers
