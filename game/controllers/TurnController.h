#pragma once
/// The scene component that turns the battle state into a game: it starts and restarts battles,
/// wires the battle events to their consequences (experience, revealing the word, blocking the
/// keyboard, leaving to the menu), holds the word pack, and drives the camera rig and the haptics.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::Controllers {

class TurnController : public engine::Component {
public:
    static constexpr float WATCH_THEM_DIE_DELAY = 3.0f;

    static engine::Weak<TurnController> Instance();

    // Scene references
    std::shared_ptr<const Scriptable::LanguagePack> LanguagePack;
    /// The opponent names of the battles, in the language of `LanguagePack`.
    std::shared_ptr<const Scriptable::LanguagePack> EnemyNames;
    engine::Weak<engine::Animator> _cameraAnimator;

    /// Plays the battles from the next one on with these words and opponent names (a battle under
    /// way keeps its own).
    void UseWordPacks(std::shared_ptr<const Scriptable::LanguagePack> words,
                      std::shared_ptr<const Scriptable::LanguagePack> enemyNames);

    /// The scene's word pack; a scene without one is a programming error (fatal).
    const Scriptable::LanguagePack& WordPack() const;

    engine::Event<> OnCameraComplete{"OnCameraComplete"};
    engine::Event<> OnWrongCameraToSpeech{"OnWrongCameraToSpeech"};

    /// Play from the main menu.
    void StartNewSession();
    /// The battle screen's menu button.
    void GoBackToMenu();
    /// The result popup's menu button.
    void GoBackToMenuAfterGame();
    /// Starts a battle now.
    void RestartTurn();

protected:
    void Awake() override;
    void Start() override { EventsSetup(); }

private:
    static constexpr const char* CAMERA_TO_PLAYER = "Camera_player";
    static constexpr const char* CAMERA_TO_ENEMY = "Camera_enemy";
    static constexpr const char* PLAYER_TO_CAMERA = "Player_camera";
    static constexpr const char* ENEMY_TO_CAMERA = "Enemy_camera";
    static constexpr const char* PLAYER_TO_ENEMY = "Player_enemy";
    static constexpr const char* ENEMY_TO_PLAYER = "Enemy_player";

    void EventsSetup();
    void IncreaseExperience();
    void OpenWord();
    std::u16string GetNextWord();
    std::u16string GetRandomWord();
    void HapticVibrationInitialize();
    /// The win and lose stings, and the music of the menu and of the battle.
    void SoundsInitialize();
    void AnimatorActionsSet();
    /// Fires a camera trigger (none when null) and tells the speech bubble whether it belongs there.
    void SetAnimationTo(const char* anim);
    /// The same 1.5 s later, once a letter has been judged in the battle.
    void SetAnimationIfGame(const char* anim);
    void CameraComplete();
    void CameraCompleteAction() { OnCameraComplete.Invoke(); }
    void DeactivateSpeech() { OnWrongCameraToSpeech.Invoke(); }

    std::shared_ptr<const Scriptable::LanguagePack> _nextWords;
    std::shared_ptr<const Scriptable::LanguagePack> _nextEnemyNames;
};

}  // namespace tarvel::Controllers
