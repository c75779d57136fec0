/*
 * Joins Register and Instance through one registry: nothing is created here, so Instance finds a
 * keyboard only after one has offered itself.
 */
#include "game/managers/BattleKeyboard.h"

#include "engine/core/Registration.h"

namespace tarvel::Managers {
namespace {

using Registry = engine::Registration<BattleKeyboard, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

engine::Weak<BattleKeyboard> BattleKeyboard::Instance() {
    return Registry::Get();
}

void BattleKeyboard::Register() {
    Registry::Offer(*this);
}

}  // namespace tarvel::Managers
