/*
 * Turns the battle events of TurnsManager into entries in PlayerStats. Start subscribes to four
 * events: a new word sets `_running`, while a win, a loss or a leave for the menu clears it and
 * records the result under the current pack's language. An end event that finds the flag already
 * cleared records nothing, so a battle is counted once.
 */
#include "game/controllers/StatsRecorder.h"

#include <utility>

#include "engine/core/Bind.h"
#include "game/controllers/TurnController.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/PlayerStats.h"
#include "game/managers/TurnsManager.h"
#include "game/utils/StringsOperations.h"

namespace tarvel::Controllers {
namespace {

/// The hearts a side starts with: a win with this many misses cannot be.
constexpr int HEARTS = 7;

// Without a live controller the answer is "English", as for a pack in any language but Russian.
const char* WordLanguage() {
    const auto controller = TurnController::Instance();
    return controller && controller->WordPack().Language == Scriptable::LanguagePack::Languages::Russian
               ? "Russian"
               : "English";
}

}  // namespace

void StatsRecorder::Start() {
    Managers::TurnsManager& turns = Managers::TurnsManager::Instance();
    turns.OnNewWordCreated += engine::Bind(*this, [](StatsRecorder& stats) { stats._running = true; });
    turns.OnPlayerWin += engine::Bind(*this, &StatsRecorder::Won);
    turns.OnEnemyWin += engine::Bind(*this, &StatsRecorder::Lost);
    turns.OnGoToMenuInLevel += engine::Bind(*this, &StatsRecorder::Left);
}

void StatsRecorder::Won() {
    if (!std::exchange(_running, false))
        return;
    const Managers::TurnsManager& turns = Managers::TurnsManager::Instance();
    // Repeated letters count once: six letters with three distinct ones need a hit count of 3.
    const auto distinct =
        Utils::StringsOperations::RemoveDuplicateChars(Managers::BattleKeyboard::Instance()->ThisWord).size();
    const bool wordFound = turns.HittedCharsCount() >= static_cast<int>(distinct);
    // Health 5 at the win gives 7 - 5 = 2 misses.
    Managers::PlayerStats::Instance().RecordWin(WordLanguage(), HEARTS - turns.PlayerHealth(), wordFound);
}

void StatsRecorder::Lost() {
    if (std::exchange(_running, false))
        Managers::PlayerStats::Instance().RecordLoss(WordLanguage());
}

void StatsRecorder::Left() {
    if (std::exchange(_running, false))
        Managers::PlayerStats::Instance().RecordLeft(WordLanguage());
}

}  // namespace tarvel::Controllers
