#pragma once
/// The arena's two characters: the player's and the opponent's. The controller keeps the places where
/// they stand, replaces either one by a fresh instance of a template, draws the opponent's template by
/// the player's level, and turns the battle's events into animation commands for both characters
/// (CharacterAnimator). One lives in the scene; others reach it through `Instance`.
///
/// Each spawn is traced as {"kind":"spawn","side":"Player"|"Enemy","template":NAME}, an opponent's
/// with its place in the opponent list, "index" and "of"; each landing as {"kind":"land","side":...}.
/// The characters' objects are named "PlayerCharacter" and "EnemyCharacter".

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "game/characters/CharacterAnimator.h"

namespace tarvel::Controllers {

class CharacterController : public engine::Component {
public:
    static constexpr const char* PLAYER_OBJECT_NAME = "PlayerCharacter";
    static constexpr const char* ENEMY_OBJECT_NAME = "EnemyCharacter";
    static constexpr float SPAWN_DELAY = 2.0f;
    static constexpr float THINK_DELAY = 1.0f;

    CharacterController() : Component(false) {}

    /// The controller created last.
    static engine::Weak<CharacterController> Instance();

    // Scene references: the initial characters fix the two places.
    engine::Weak<Characters::CharacterAnimator> _playerAnimator;
    engine::Weak<Characters::CharacterAnimator> _enemyAnimator;
    /// The opponent templates, weakest first; at least one.
    std::vector<engine::Template> _enemyPrefabs;

    /// Stores `prefab` as the player's template, then replaces the player's character by a new
    /// instance of it, standing at the player's place at once.
    void SpawnNewPlayer(const engine::Template& prefab);
    /// Replaces the player's character by a new instance of the stored template.
    void SpawnNewPlayer();
    /// Puts the record's selected character (the first one of a new record) into the arena anew.
    void RespawnSelectedPlayer();
    /// Replaces the opponent by a new instance of a template drawn for the player's level plus one.
    void SpawnNewEnemy();
    /// The opponent template for a level (see Characters::EnemyChoice).
    const engine::Template& GetNextEnemyCharacterToSpawn(int level) const;
    /// A random template from the front `percent` of `_enemyPrefabs`.
    const engine::Template& RandomEnemyPrefabByPercent(float percent) const;
    /// Records the world places of the current characters as the places of every later one.
    void SaveStartingParams();

    /// The side's character plays its mistake on the timers' next update.
    void PlayPlayerMistakeAnimation();
    void PlayEnemyMistakeAnimation();
    /// The side's character thinks 1 s later, unless the battle is completed by then.
    void PlayPlayerThinkAnimation();
    void PlayEnemyThinkAnimation();
    void PlayPlayerDanceAnimation();
    void PlayEnemyDanceAnimation();
    void PlayPlayerLoseAnimation();
    void PlayEnemyLoseAnimation();
    void PlayPlayerEndThinkAnimation() {}
    void PlayEnemyEndThinkAnimation() {}

    /// The opponent's base has been blown apart: the opponent loses, the player dances.
    void EnemyBaseFullyDestroyed();
    /// The player's base has been blown apart: the player loses, the opponent dances.
    void PlayerBaseFullyDestroyed();

    const std::optional<engine::Template>& PlayerPrefab() const { return _playerPrefab; }

    /// Whether the characters' state machines pose their bodies (they do unless set). Off, every
    /// character, those standing now and those spawned later, holds still: for runs that show
    /// nothing, at less cost. Commands still reach the characters. Back on, every character that has
    /// not lost moves again.
    void SetMotion(bool moves);

protected:
    void Awake() override;
    void Start() override;

private:
    /// Back to the menu: a fresh player character, the opponent hidden.
    void GoToMenu();
    /// A new instance of `prefab` at a side's place, under this object, named and watched for its
    /// landing; returns its animator.
    Characters::CharacterAnimator& Spawn(const engine::Template& prefab, const glm::vec3& position,
                                         const glm::quat& rotation, const char* objectName, const char* side);
    /// Reports the character's landing in the trace, and holds it still without motion.
    void Watch(Characters::CharacterAnimator& character, const char* side);
    static void Destroy(const engine::Weak<Characters::CharacterAnimator>& character);
    /// Until the character selector stores one, the player's template follows the record's selected
    /// character, or else the catalogue's first (the one a new player starts with).
    static engine::Template SelectedCharacterPrefab();

    std::optional<engine::Template> _playerPrefab;
    bool _motion = true;
    glm::vec3 _playerPosition{0.0f};
    glm::quat _playerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _enemyPosition{0.0f};
    glm::quat _enemyRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tarvel::Controllers
