#pragma once
/// The battle's keyboard as the managers and the controllers see it: the hidden word and the
/// alphabet, the lock on the player's keys, the opponent's press, and the events of hits and
/// mistakes. The on-screen keyboard (UI::UIKeyboard::UIKeyboard) is the one implementation; it
/// registers itself when it wakes, so that the layers below the UI reach it without including it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace tarvel::Managers {

class BattleKeyboard : public engine::Component {
public:
    /// The scene's keyboard: the first live one registered; empty when there is none.
    static engine::Weak<BattleKeyboard> Instance();

    engine::Event<> OnEnemyMistake{"OnEnemyMistake"};
    engine::Event<> OnPlayerMistake{"OnPlayerMistake"};
    engine::Event<> OnPlayerHitted{"OnPlayerHitted"};
    engine::Event<> OnEnemyHitted{"OnEnemyHitted"};

    /// The hidden word of the battle, lower case, as the turn controller passed it.
    std::u16string ThisWord;
    /// The letters of the keys, in the order they stand.
    virtual const std::u16string& Alphabet() const = 0;

    /// Sets up the keys and the word of a new battle; the keys stay blocked for the first 5 s.
    virtual void FirstTurn(const std::u16string& firstWord) = 0;
    /// Shows or hides the blocker over the player's keys.
    virtual void SetBlockerTo(bool to) = 0;
    /// The computer opponent's press of the key `ch`, through the blocker. Exactly one key must
    /// carry `ch`: anything else is a programming error (fatal).
    virtual void SetButtonCheckedByChar(char16_t ch) = 0;

protected:
    /// Offers this keyboard as the scene's one; the implementation calls it when it wakes.
    void Register();
};

}  // namespace tarvel::Managers
