#pragma once

namespace tarvel::Managers {

/// Whose turn it is. `Enemy` is the computer opponent.
enum class Turn { Player = 0, Enemy = 1 };

inline const char* TurnName(Turn turn) {
    return turn == Turn::Player ? "Player" : "Enemy";
}

}  // namespace tarvel::Managers
