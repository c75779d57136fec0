#pragma once

#include "game/utils/GameSounds.h"

namespace tarvel::Managers {

/// Whose turn it is. `Enemy` is the computer opponent.
enum class Turn { Player = 0, Enemy = 1 };

inline const char* TurnName(Turn turn) {
    return turn == Turn::Player ? "Player" : "Enemy";
}

/// The side of the arena that `turn`'s character and base stand on.
inline Utils::Side SideOf(Turn turn) {
    return turn == Turn::Player ? Utils::Side::Player : Utils::Side::Enemy;
}

}  // namespace tarvel::Managers
