/*
 * Keeps the two bases in step with the battle. Events from the keyboard and the turns manager
 * arrive through the handlers set up in Subscribe, and most effects are put off with a
 * FunctionTimer, so the handlers look up the current base when they run. CreateNewBases hides both
 * bases and lets Rebuild show or replace those asked for, which repoints the weak references that
 * the other methods read. When a base has finished exploding, a static event passes the news on,
 * and CharacterController listens to it.
 */
#include "game/controllers/BaseController.h"

#include "engine/core/Bind.h"
#include "engine/core/Fatal.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/TurnsManager.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::Controllers {
namespace {

using Environment::PlayerBase;
using Managers::TurnsManager;
using Utils::FunctionTimer;

using Registry = engine::Registration<BaseController, engine::RegistrationRule::FirstLiveWins>;

// The static events outlive scenes; a fresh process starts them without subscribers.
const bool kEventsReset = (engine::OnProcessReset([] {
                               BaseController::OnEnemyBaseFullyDestroyed.Clear();
                               BaseController::OnPlayerBaseFullyDestroyed.Clear();
                           }),
                           true);

/// Knocks a layer off `base` (as it is now) after the mistake delay.
void ExplodeNextLater(const engine::Weak<PlayerBase>& base) {
    FunctionTimer::Create(
        [base] {
            // The base may have been replaced during the delay. The lookup then gives nothing, and
            // the hit is not carried over to the new base.
            if (PlayerBase* target = base.Get())
                target->ExplodeNext();
        },
        BaseController::MISTAKE_DELAY);
}

void RaiseIfHeard(const engine::Event<>& event) {
    if (event.HasSubscribers())
        event.Invoke();
}

}  // namespace

engine::Weak<BaseController> BaseController::Instance() {
    return Registry::Get();
}

void BaseController::Awake() {
    Registry::Offer(*this);
}

void BaseController::OnEnable() {
    // Enabling can happen more than once in a component's life. Without the flag each handler
    // would be added again, and one mistake would knock off two layers.
    if (!_subscribed)
        Subscribe();
}

void BaseController::Subscribe() {
    _subscribed = true;
    auto keyboard = Managers::BattleKeyboard::Instance();
    if (!keyboard)
        engine::Fatal("BaseController: no keyboard to follow; build the bases after the battle screen");
    // The field is read when the mistake happens, not when the handler is added, so after a
    // rebuild the hit goes to the new base.
    keyboard->OnEnemyMistake +=
        engine::Bind(*this, [](BaseController& c) { ExplodeNextLater(c._enemyBase); });
    keyboard->OnPlayerMistake +=
        engine::Bind(*this, [](BaseController& c) { ExplodeNextLater(c._playerBase); });
    TurnsManager& turns = TurnsManager::Instance();
    turns.OnGoToMenuAfterLevel += engine::Bind(*this, &BaseController::GoToMenu);
    turns.OnGoToMenuInLevel += engine::Bind(*this, &BaseController::GoToMenu);
    turns.OnPlayerWin += engine::Bind(*this, &BaseController::OnPlayerWin);
    turns.OnEnemyWin += engine::Bind(*this, &BaseController::OnEnemyWin);
    turns.OnNewWordCreated += engine::Bind(*this, [](BaseController& c) {
        FunctionTimer::Create(
            engine::Bind(c, [](BaseController& later) { later.CreateNewBases(true, true); }), REBUILD_DELAY);
    });
}

void BaseController::GoToMenu() {
    CreateNewBases(true, false);
    // Must follow CreateNewBases, which ends by making the opponent's base active; in the reverse
    // order the base would show in the menu.
    _enemyBase->Owner().SetActive(false);
}

void BaseController::OnPlayerWin() {
    FunctionTimer::Create(engine::Bind(*this,
                                       [](BaseController& c) {
                                           // The base is looked up when the timer fires. The bound
                                           // method is handed over as the completion callback, so
                                           // the static event waits for the end of the explosion.
                                           c._enemyBase->ExplodeAll(engine::Bind(
                                               c, &BaseController::OnEnemyBaseFinishedExploding));
                                       }),
                          EXPLODE_DELAY);
}

void BaseController::OnEnemyWin() {
    FunctionTimer::Create(engine::Bind(*this,
                                       [](BaseController& c) {
                                           c._playerBase->ExplodeAll(engine::Bind(
                                               c, &BaseController::OnPlayerBaseFinishedExploding));
                                       }),
                          EXPLODE_DELAY);
}

void BaseController::OnEnemyBaseFinishedExploding() {
    RaiseIfHeard(OnEnemyBaseFullyDestroyed);
}

void BaseController::OnPlayerBaseFinishedExploding() {
    engine::Log::Info("Player base destroyed");
    RaiseIfHeard(OnPlayerBaseFullyDestroyed);
}

void BaseController::CreateNewBases(bool player, bool enemy) {
    PlayerBase& playerBase = *_playerBase;
    PlayerBase& enemyBase = *_enemyBase;
    // Positions and hit flags are copied before anything changes, because Rebuild may destroy the
    // objects they come from.
    const glm::vec3 playerPosition = playerBase.Owner().Position();
    const glm::vec3 enemyPosition = enemyBase.Owner().Position();
    const bool playerHit = playerBase.hitted;
    const bool enemyHit = enemyBase.hitted;
    // Both are hidden first, whatever was asked for, so a base that is not rebuilt stays hidden
    // unless a later step shows it.
    playerBase.Owner().SetActive(false);
    enemyBase.Owner().SetActive(false);
    if (player)
        Rebuild(_playerBase, _playerBasePrefab, PLAYER_BASE_NAME, playerPosition, playerHit);
    if (enemy)
        Rebuild(_enemyBase, _enemyBasePrefab, ENEMY_BASE_NAME, enemyPosition, enemyHit);
    // Reads the field again instead of using `enemyBase`, which may refer to the object just
    // destroyed. After CreateNewBases(true, false) the opponent's base was hidden above and not
    // rebuilt, and this brings it back.
    if (engine::Object& enemyObject = _enemyBase->Owner(); !enemyObject.ActiveSelf())
        enemyObject.SetActive(true);
}

void BaseController::Rebuild(engine::Weak<PlayerBase>& base, const engine::Template& prefab, const char* name,
                             const glm::vec3& position, bool wasHit) {
    engine::Object& old = base->Owner();
    // An untouched base is still whole, so showing it again is enough and no copy is made.
    if (!wasHit) {
        old.SetActive(true);
        return;
    }
    engine::Scene& scene = GetScene();
    scene.Destroy(old);
    // At the old base's place, turned as the template turns its root.
    engine::Object* fresh = nullptr;
    scene.Build([&] {
        fresh = &scene.Instantiate(prefab, &Owner());
        fresh->SetPosition(position);
        fresh->SetName(name);
    });
    // `base` is a reference to the controller's own field, so this assignment is what makes later
    // handlers act on the new copy.
    base = fresh->GetComponent<PlayerBase>();
    if (!base)
        engine::Fatal(std::string("BaseController: the template of ") + name +
                      " has no PlayerBase on its root");
}

}  // namespace tarvel::Controllers
