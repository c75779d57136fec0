/*
 * Spawns the two fighters and plays their animations as the battle goes on. Awake records where
 * the scene's first characters stand, and later spawns reuse those places; Start then connects the
 * keyboard, the turns manager and BaseController's static events to the animation methods. Each
 * spawn destroys the old character, instantiates a template through Spawn and passes the result to
 * Watch, which hooks up the landing report and applies the current motion setting. The weak
 * references to the animators are replaced on each spawn, so delayed handlers read them when they
 * run.
 */
#include "game/controllers/CharacterController.h"

#include "engine/core/Bind.h"
#include "engine/core/Fatal.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/characters/CharacterPhysics.h"
#include "game/characters/CharacterUtils.h"
#include "game/characters/EnemyChoice.h"
#include "game/controllers/BaseController.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"

namespace tarvel::Controllers {
namespace {

using Characters::CharacterAnimator;
using Managers::TurnsManager;
using Utils::FunctionTimer;

/// Every controller created takes over.
using Registry = engine::Registration<CharacterController, engine::RegistrationRule::LastWins>;

}  // namespace

engine::Weak<CharacterController> CharacterController::Instance() {
    return Registry::Get();
}

void CharacterController::Awake() {
    Registry::Offer(*this);
    // Must run while the characters placed in the scene still exist, since their positions and
    // rotations are the places for all later spawns.
    SaveStartingParams();
    Watch(*_playerAnimator, "Player");
    Watch(*_enemyAnimator, "Enemy");
}

void CharacterController::Start() {
    auto keyboard = Managers::BattleKeyboard::Instance();
    TurnsManager& turns = TurnsManager::Instance();
    keyboard->OnPlayerMistake += engine::Bind(*this, &CharacterController::PlayPlayerMistakeAnimation);
    keyboard->OnEnemyMistake += engine::Bind(*this, &CharacterController::PlayEnemyMistakeAnimation);
    turns.OnPlayerTurnBeginOrRepeat += engine::Bind(*this, &CharacterController::PlayPlayerThinkAnimation);
    turns.OnEnemyTurnBeginOrRepeat += engine::Bind(*this, &CharacterController::PlayEnemyThinkAnimation);
    turns.OnPlayerWin += engine::Bind(*this, &CharacterController::PlayPlayerDanceAnimation);
    turns.OnEnemyWin += engine::Bind(*this, &CharacterController::PlayEnemyDanceAnimation);
    BaseController::OnEnemyBaseFullyDestroyed +=
        engine::Bind(*this, &CharacterController::EnemyBaseFullyDestroyed);
    BaseController::OnPlayerBaseFullyDestroyed +=
        engine::Bind(*this, &CharacterController::PlayerBaseFullyDestroyed);
    turns.OnNewWordCreated += engine::Bind(*this, [](CharacterController& controller) {
        FunctionTimer::Create(engine::Bind(controller, &CharacterController::SpawnNewEnemy), SPAWN_DELAY);
        // SpawnNewPlayer is overloaded, so a lambda picks the version without arguments; the
        // method's name alone would be ambiguous here.
        FunctionTimer::Create(engine::Bind(controller, [](CharacterController& c) { c.SpawnNewPlayer(); }),
                              SPAWN_DELAY);
    });
    turns.OnGoToMenuAfterLevel += engine::Bind(*this, &CharacterController::GoToMenu);
    turns.OnGoToMenuInLevel += engine::Bind(*this, &CharacterController::GoToMenu);
}

void CharacterController::SaveStartingParams() {
    const engine::Object& player = _playerAnimator->Owner();
    const engine::Object& enemy = _enemyAnimator->Owner();
    _playerPosition = player.Position();
    _playerRotation = player.Rotation();
    _enemyPosition = enemy.Position();
    _enemyRotation = enemy.Rotation();
}

void CharacterController::SpawnNewPlayer(const engine::Template& prefab) {
    // The template is kept, so later respawns without an argument use it again.
    _playerPrefab = prefab;
    SpawnNewPlayer();
}

void CharacterController::SpawnNewPlayer() {
    // The saved selection is looked up just when no template is held yet. A selection changed
    // later has no effect here until RespawnSelectedPlayer or a spawn with a template replaces the
    // held one.
    if (!_playerPrefab)
        _playerPrefab = SelectedCharacterPrefab();
    Destroy(_playerAnimator);
    // Destroy does not clear the reference it is given, so it is emptied here, before the new
    // character is made.
    _playerAnimator = {};
    _playerAnimator = Spawn(*_playerPrefab, _playerPosition, _playerRotation, PLAYER_OBJECT_NAME, "Player");
    if (engine::Trace::IsOpen())
        engine::Trace::Write("spawn", {{"side", "Player"}, {"template", _playerPrefab->name}});
}

void CharacterController::RespawnSelectedPlayer() {
    // Overwrites the held template first; otherwise SpawnNewPlayer would bring back the previous
    // character.
    _playerPrefab = SelectedCharacterPrefab();
    SpawnNewPlayer();
}

void CharacterController::SpawnNewEnemy() {
    Destroy(_enemyAnimator);
    _enemyAnimator = {};
    // The experience is read at each spawn, so points won in the last battle count at once. With
    // 12 points the level is 12 / 5 + 1 = 3, which draws from the front 40 % of the list.
    const int playerExp = Managers::SaveManager::Instance().PlayerSave.GetPlayerExp();
    // This must stay a reference into `_enemyPrefabs`: the trace below works out the index by
    // subtracting the start of the list from its address, which a copy would make meaningless.
    const engine::Template& prefab =
        GetNextEnemyCharacterToSpawn(Characters::EnemyChoice::EnemyLevel(playerExp));
    _enemyAnimator = Spawn(prefab, _enemyPosition, _enemyRotation, ENEMY_OBJECT_NAME, "Enemy");
    if (engine::Trace::IsOpen())
        engine::Trace::Write("spawn", {{"side", "Enemy"},
                                       {"template", prefab.name},
                                       {"index", &prefab - _enemyPrefabs.data()},
                                       {"of", _enemyPrefabs.size()}});
}

const engine::Template& CharacterController::GetNextEnemyCharacterToSpawn(int level) const {
    return Characters::EnemyChoice::GetNextEnemyCharacterToSpawn(_enemyPrefabs, level);
}

const engine::Template& CharacterController::RandomEnemyPrefabByPercent(float percent) const {
    return Characters::EnemyChoice::RandomEnemyPrefabByPercent(_enemyPrefabs, percent);
}

CharacterAnimator& CharacterController::Spawn(const engine::Template& prefab, const glm::vec3& position,
                                              const glm::quat& rotation, const char* objectName,
                                              const char* side) {
    engine::Object& root = GetScene().Instantiate(prefab, &Owner(), position, rotation);
    root.SetName(objectName);
    // The animator is looked for on the root object, so a template that carries it on a child
    // stops the game here.
    auto* animator = root.GetComponent<CharacterAnimator>();
    if (!animator)
        engine::Fatal("CharacterController: template '" + prefab.name +
                      "' has no CharacterAnimator on its root");
    Watch(*animator, side);
    return *animator;
}

void CharacterController::Watch(CharacterAnimator& character, const char* side) {
    // Compares the text, not the pointers. Whatever is not exactly "Player" counts as the
    // opponent.
    const Managers::Turn turn =
        std::string_view(side) == "Player" ? Managers::Turn::Player : Managers::Turn::Enemy;
    // The handler keeps the bare `side` pointer, so callers must pass text that outlives the
    // character; the calls here pass string literals. It does not capture the controller.
    character._physics->OnLanded += [side, turn] {
        engine::Trace::Write("land", {{"side", side}});
        Utils::PlaySoundAt(Scriptable::Sound::CharacterLand, Managers::SideOf(turn));
    };
    // Carries a stopped state over to characters spawned while motion is off, since SetMotion
    // reaches just those that exist when it is called.
    if (!_motion)
        character._animator->SetEnabled(false);
}

void CharacterController::SetMotion(bool moves) {
    _motion = moves;
    // Either reference may be empty, and such a character is skipped. When motion returns, a
    // character whose collider is disabled keeps its animator off.
    for (const auto* character : {&_playerAnimator, &_enemyAnimator})
        if (CharacterAnimator* current = character->Get())
            current->_animator->SetEnabled(moves && current->_collider->Enabled());  // a loser stays limp
}

void CharacterController::Destroy(const engine::Weak<CharacterAnimator>& character) {
    // Does nothing if the character is already gone. Otherwise the whole object goes, not just the
    // animator component.
    if (CharacterAnimator* current = character.Get())
        current->GetScene().Destroy(current->Owner());
}

engine::Template CharacterController::SelectedCharacterPrefab() {
    using Characters::CharacterUtils;
    const auto& selected = Managers::SaveManager::Instance().PlayerSave.StoredCharacterSelected();
    // No stored name, or one that the catalogue does not hold, gives a null pointer and falls
    // through to the default below.
    if (const Characters::CharacterDataPtr data = CharacterUtils::GetCharacterDataByName(selected))
        return data->Prefab();
    const auto& catalogue = CharacterUtils::CharacterDataList();
    if (catalogue.empty())
        engine::Fatal("CharacterController: the character catalogue is empty");
    // The loader sorts by unlock level and insists on exactly one character at level 1, so the
    // front entry is that one.
    return catalogue.front()->Prefab();  // the one a new player starts with
}

void CharacterController::PlayPlayerMistakeAnimation() {
    // The animator is read inside the timer's callback, so the animation goes to the character in
    // place when it fires.
    FunctionTimer::Create(
        engine::Bind(*this, [](CharacterController& c) { c._playerAnimator->PlayMistakeAnimation(); }), 0.0f);
}

void CharacterController::PlayEnemyMistakeAnimation() {
    FunctionTimer::Create(
        engine::Bind(*this, [](CharacterController& c) { c._enemyAnimator->PlayMistakeAnimation(); }), 0.0f);
}

void CharacterController::PlayPlayerThinkAnimation() {
    FunctionTimer::Create(engine::Bind(*this,
                                       [](CharacterController& c) {
                                           // Tested when the timer fires, not when the turn
                                           // begins: the battle may end during the delay, and
                                           // thinking would then start over the final animations.
                                           if (!TurnsManager::Instance().GameCompleted)
                                               c._playerAnimator->PlayThinkAnimation();
                                       }),
                          THINK_DELAY);
}

void CharacterController::PlayEnemyThinkAnimation() {
    FunctionTimer::Create(engine::Bind(*this,
                                       [](CharacterController& c) {
                                           // The same late test as for the player, for a battle
                                           // decided while the opponent's delay was running.
                                           if (!TurnsManager::Instance().GameCompleted)
                                               c._enemyAnimator->PlayThinkAnimation();
                                       }),
                          THINK_DELAY);
}

void CharacterController::PlayPlayerDanceAnimation() {
    // Reached twice for one victory: at once from OnPlayerWin, and again from
    // EnemyBaseFullyDestroyed when the opponent's base has been blown apart.
    _playerAnimator->PlayDanceAnimation();
}

void CharacterController::PlayEnemyDanceAnimation() {
    _enemyAnimator->PlayDanceAnimation();
}

void CharacterController::PlayPlayerLoseAnimation() {
    Utils::PlaySoundAt(Scriptable::Sound::CharacterBreak, Utils::Side::Player);
    _playerAnimator->PlayLoseAnimation();
}

void CharacterController::PlayEnemyLoseAnimation() {
    Utils::PlaySoundAt(Scriptable::Sound::CharacterBreak, Utils::Side::Enemy);
    _enemyAnimator->PlayLoseAnimation();
}

void CharacterController::EnemyBaseFullyDestroyed() {
    // The loser's collapse is tied to the end of the base's explosion and not to the win itself,
    // so the opponent keeps its footing until its base is gone.
    PlayEnemyLoseAnimation();
    PlayPlayerDanceAnimation();
}

void CharacterController::PlayerBaseFullyDestroyed() {
    PlayPlayerLoseAnimation();
    PlayEnemyDanceAnimation();
}

void CharacterController::GoToMenu() {
    engine::Log::Info("goToMenu");
    SpawnNewPlayer();
    // The opponent is hidden, not destroyed, so `_enemyAnimator` stays usable until the next
    // SpawnNewEnemy removes it and puts a new one in its place.
    _enemyAnimator->Owner().SetActive(false);
}

}  // namespace tarvel::Controllers
