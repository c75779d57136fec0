/*
 * Maps experience to a level, the level to a fraction of the opponent list, and the fraction to
 * one random entry. With 12 points the level is 12 / 5 + 1 = 3, which falls in the 40 % band. The
 * result is a reference into the caller's vector, so it holds only while that vector keeps its
 * elements in place.
 */
#include "game/characters/EnemyChoice.h"

#include <string>

#include "engine/core/Fatal.h"
#include "engine/core/Random.h"
#include "game/managers/PlayerSave.h"

namespace tarvel::Characters {

int EnemyChoice::EnemyLevel(int playerExp) {
    return playerExp / PlayerSave::EXP_PER_LEVEL + 1;
}

const engine::Template& EnemyChoice::GetNextEnemyCharacterToSpawn(
    const std::vector<engine::Template>& enemyPrefabs, int level) {
    if (level <= ENEMY_LEVEL_20_PERCENT)
        return RandomEnemyPrefabByPercent(enemyPrefabs, 0.2f);
    if (level <= ENEMY_LEVEL_40_PERCENT)
        return RandomEnemyPrefabByPercent(enemyPrefabs, 0.4f);
    if (level <= ENEMY_LEVEL_60_PERCENT)
        return RandomEnemyPrefabByPercent(enemyPrefabs, 0.6f);
    if (level <= ENEMY_LEVEL_80_PERCENT)
        return RandomEnemyPrefabByPercent(enemyPrefabs, 0.8f);
    return RandomEnemyPrefabByPercent(enemyPrefabs, 1.0f);
}

const engine::Template& EnemyChoice::RandomEnemyPrefabByPercent(
    const std::vector<engine::Template>& enemyPrefabs, float percent) {
    if (enemyPrefabs.empty())
        engine::Fatal("EnemyChoice: there is no opponent template to draw from");
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(percent >= 0.0f && percent <= 1.0f))
        engine::Fatal("EnemyChoice: the front part to draw from must be 0 to 1 of the list, not " +
                      std::to_string(percent));
    const int count = static_cast<int>(enemyPrefabs.size());
    // Seven templates at 0.4 give 2.8, cut to 2, so index 0 or 1 is drawn; three at 0.2 give a
    // bound of 0 and thus the first.
    const int bound = static_cast<int>(static_cast<float>(count) * percent);
    return enemyPrefabs[static_cast<std::size_t>(engine::Random::Range(0, bound))];
}

}  // namespace tarvel::Characters
