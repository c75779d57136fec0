#pragma once
/// Which opponent the arena spawns: a random template from a front part of the opponent list
/// (weakest first) that grows with the level. The arena's character controller calls these with
/// its opponent templates and the level `EnemyLevel(_playerExp)`.

#include <vector>

#include "engine/core/Template.h"

namespace tarvel::Characters {

class EnemyChoice {
public:
    /// The highest level of each band: up to 1 the front 20 % of the list, up to 3 the front
    /// 40 %, up to 5 60 %, up to 7 80 %, above that the whole list.
    static constexpr int ENEMY_LEVEL_20_PERCENT = 1;
    static constexpr int ENEMY_LEVEL_40_PERCENT = 3;
    static constexpr int ENEMY_LEVEL_60_PERCENT = 5;
    static constexpr int ENEMY_LEVEL_80_PERCENT = 7;

    /// The level an opponent is chosen for: `_playerExp` / 5 + 1 (truncating), the player's level
    /// plus one. So a new record (level 1) meets the 40 % band, and the 20 % band serves only a
    /// record with fewer than 5 points.
    static int EnemyLevel(int playerExp);

    /// A random template of the level's band (see the constants). `enemyPrefabs` must not be empty.
    static const engine::Template& GetNextEnemyCharacterToSpawn(
        const std::vector<engine::Template>& enemyPrefabs, int level);
    /// A random template from the front `percent` of the list: the bound n × `percent` (a 32-bit
    /// float, truncated toward zero), then a uniform index in [0, bound) from the shared random
    /// source; a bound of 0 gives index 0 (and draws nothing). `enemyPrefabs` must not be empty and
    /// `percent` must be from 0 to 1.
    static const engine::Template& RandomEnemyPrefabByPercent(
        const std::vector<engine::Template>& enemyPrefabs, float percent);
};

}  // namespace tarvel::Characters
