#pragma once
/// The scene component that owns both bases: it wires them to the battle's events (a wrong letter
/// knocks a layer off the guesser's base 0.6 s later, a lost battle blows the loser's base apart
/// 1.5 s after the win), rebuilds them for every new word, and announces a base blown apart through
/// its two static events. The bases are children of its object.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "game/environment/PlayerBase.h"

namespace tarvel::Controllers {

class BaseController : public engine::Component {
public:
    static constexpr float MISTAKE_DELAY = 0.6f;
    static constexpr float EXPLODE_DELAY = 1.5f;
    static constexpr float REBUILD_DELAY = 2.1f;
    static constexpr const char* PLAYER_BASE_NAME = "PlayerBase";
    static constexpr const char* ENEMY_BASE_NAME = "EnemyBase";

    /// The first live controller created; a later one takes over once it is gone.
    static engine::Weak<BaseController> Instance();

    /// Raised (only when it has subscribers) once the opponent's base has been blown apart.
    static inline engine::Event<> OnEnemyBaseFullyDestroyed{"OnEnemyBaseFullyDestroyed"};
    /// Raised (only when it has subscribers) once the player's base has been blown apart.
    static inline engine::Event<> OnPlayerBaseFullyDestroyed{"OnPlayerBaseFullyDestroyed"};

    // Scene references
    engine::Weak<Environment::PlayerBase> _playerBase;
    engine::Weak<Environment::PlayerBase> _enemyBase;
    engine::Template _playerBasePrefab;
    engine::Template _enemyBasePrefab;

    /// Whether the player's current base has been hit.
    bool PlayerHitted() const { return _playerBase->hitted; }

    /// Rebuilds the bases named: a damaged one is replaced by a fresh copy at its place, an undamaged
    /// one is shown again. The opponent's base ends active; the player's stays hidden unless rebuilt.
    void CreateNewBases(bool player, bool enemy);
    /// Blows the opponent's base apart 1.5 s from now.
    void OnPlayerWin();
    /// Blows the player's base apart 1.5 s from now.
    void OnEnemyWin();
    void OnEnemyBaseFinishedExploding();
    /// Logs "Player base destroyed", then raises OnPlayerBaseFullyDestroyed.
    void OnPlayerBaseFinishedExploding();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Subscribe();
    /// Replaces a damaged base by a fresh copy from `prefab`, or reactivates an undamaged one.
    void Rebuild(engine::Weak<Environment::PlayerBase>& base, const engine::Template& prefab,
                 const char* name, const glm::vec3& position, bool wasHit);
    void GoToMenu();

    bool _subscribed = false;
};

}  // namespace tarvel::Controllers
