/*
 * Runs a battle's course as a chain of events and timers. Start subscribes the handlers through
 * EventsSetup; StartNewSession then raises an event whose handler calls RestartTurn 1.5 s later,
 * and that picks a word and deals it to the keyboard and the listeners. Turn changes and results
 * come back as TurnsManager events, which move the camera through SetAnimationTo. A move that ends
 * at a character is followed by OnCameraComplete, other calls by OnWrongCameraToSpeech.
 */
#include "game/controllers/TurnController.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/core/Bind.h"
#include "engine/core/Fatal.h"
#include "engine/core/Registration.h"
#include "engine/core/Trace.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Text.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"
#include "game/utils/StringsOperations.h"

namespace tarvel::Controllers {
namespace {

using Managers::BattleKeyboard;
using Managers::SaveManager;
using Managers::Turn;
using Managers::TurnsManager;
using Utils::FunctionTimer;

/// The first live TurnController created; a later one takes over once it is gone.
using Registry = engine::Registration<TurnController, engine::RegistrationRule::FirstLiveWins>;

// Compares the text, not the pointers. The two moves ending in "_camera" give false, since they
// leave the camera at neither character.
bool EndsAtCharacter(const char* anim) {
    for (const char* move : {"Enemy_player", "Player_enemy", "Camera_enemy", "Camera_player"})
        if (std::strcmp(anim, move) == 0)
            return true;
    return false;
}

}  // namespace

engine::Weak<TurnController> TurnController::Instance() {
    return Registry::Get();
}

const Scriptable::LanguagePack& TurnController::WordPack() const {
    if (!LanguagePack)
        engine::Fatal("TurnController: no word pack is set");
    return *LanguagePack;
}

void TurnController::Awake() {
    Registry::Offer(*this);
}

// Meant to run once, from Start: a second call would add the handlers again, and a win would then
// give two experience points.
void TurnController::EventsSetup() {
    TurnsManager& turns = TurnsManager::Instance();
    turns.OnPlayerWin += engine::Bind(*this, &TurnController::IncreaseExperience);
    turns.OnHealthEnded += engine::Bind(*this, &TurnController::OpenWord);
    turns.OnWordComplete += [] { BattleKeyboard::Instance()->SetBlockerTo(true); };
    turns.OnGoToMenuInLevel += [] { BattleKeyboard::Instance()->SetBlockerTo(true); };
    turns.OnGoToMenuAfterLevel += [] { BattleKeyboard::Instance()->SetBlockerTo(true); };
    // Listeners of OnMenuDue run before EndGame is called. Both ways to the menu share this step.
    const auto toMenu = [] {
        TurnsManager::Instance().OnMenuDue.Invoke();
        TurnsManager::Instance().EndGame();
    };
    turns.OnGoToMenuInLevel += toMenu;
    turns.OnGoToMenuAfterLevel += toMenu;
    HapticVibrationInitialize();
    SoundsInitialize();
    AnimatorActionsSet();
}

void TurnController::IncreaseExperience() {
    auto& save = SaveManager::Instance().PlayerSave;
    save.AddPlayerExp(1);
    SaveManager::Instance().Save();
}

void TurnController::OpenWord() {
    TurnsManager::Instance().OnWordOpenDue.Invoke();
}

void TurnController::StartNewSession() {
    TurnsManager::Instance().OnNewSessionStarted.Invoke();
}
void TurnController::GoBackToMenu() {
    TurnsManager::Instance().OnGoToMenuInLevel.Invoke();
}
void TurnController::GoBackToMenuAfterGame() {
    TurnsManager::Instance().OnGoToMenuAfterLevel.Invoke();
}

// Only stores the packs; RestartTurn puts them to use. A second call before the next battle
// replaces the first one's packs.
void TurnController::UseWordPacks(std::shared_ptr<const Scriptable::LanguagePack> words,
                                  std::shared_ptr<const Scriptable::LanguagePack> enemyNames) {
    _nextWords = std::move(words);
    _nextEnemyNames = std::move(enemyNames);
}

void TurnController::RestartTurn() {
    // The words alone decide the swap: names stored with null words stay waiting. It has to come
    // before GetNextWord, which reads the pack in use.
    if (_nextWords) {
        LanguagePack = std::move(_nextWords);
        EnemyNames = std::move(_nextEnemyNames);
        _nextWords.reset();
        _nextEnemyNames.reset();
    }
    TurnsManager::Instance().FreshGame();
    std::u16string word = GetNextWord();
    const auto& words = WordPack().Words;
    // The index ties the word to its hint and category: the third word has index 2 and takes
    // Hints.at(2) and CategoryOf(2). The search must use the word as the pack spells it, so it
    // comes before ToLower. A pack with fewer hints than words makes `at` throw.
    const auto index = static_cast<std::size_t>(std::find(words.begin(), words.end(), word) - words.begin());
    const std::u16string hint = WordPack().Hints.at(index);
    word = engine::text::ToLower(word);
    engine::Trace::Write("word",
                         {{"word", engine::text::ToUtf8(word)}, {"hint", engine::text::ToUtf8(hint)}});
    // The keyboard has the word before the OnWordDealt listeners hear of it.
    BattleKeyboard::Instance()->FirstTurn(word);
    TurnsManager::Instance().OnWordDealt.Invoke(word, hint);
    TurnsManager::Instance().OnCategoryDealt.Invoke(WordPack().CategoryOf(index));
    Managers::EnemyManager::Instance().UpdateAlphabet();
}

// Once the pack has no unplayed word left, the completed list is cleared and saved, and the search
// starts over. `completed` is a reference into the save, so the second search sees the emptied
// list. If that finds nothing either, the first word is used; an empty pack makes `at` throw. The
// chosen word is not marked as completed here.
std::u16string TurnController::GetNextWord() {
    auto& completed = SaveManager::Instance().PlayerSave.CompletedWords;
    const std::u16string* next = WordPack().FirstUnplayed(completed);
    if (!next) {
        completed.clear();
        SaveManager::Instance().Save();
        next = WordPack().FirstUnplayed(completed);
    }
    return next ? *next : WordPack().Words.at(0);
}

std::u16string TurnController::GetRandomWord() {
    return Utils::StringsOperations::GetRandomStringFromList(WordPack().Words);
}

// Needs the keyboard to exist by the time Start runs, as its events are subscribed directly.
void TurnController::HapticVibrationInitialize() {
    auto keyboard = BattleKeyboard::Instance();
    keyboard->OnEnemyMistake += [] { engine::Haptics::Light(); };
    keyboard->OnPlayerMistake += [] { engine::Haptics::Light(); };
    keyboard->OnEnemyHitted += [] { engine::Haptics::Light(); };
    keyboard->OnPlayerHitted += [] { engine::Haptics::Light(); };
    TurnsManager::Instance().OnWordComplete += [] { engine::Haptics::Light(); };
}

void TurnController::SoundsInitialize() {
    using engine::audio::Audio;
    namespace Sound = Scriptable::Sound;
    TurnsManager& turns = TurnsManager::Instance();
    turns.OnPlayerWin += [] { Utils::PlaySound(Sound::WinSting); };
    turns.OnEnemyWin += [] { Utils::PlaySound(Sound::LoseSting); };
    turns.OnNewSessionStarted += [] { Audio::PlayMusic(Sound::BattleMusic); };
    turns.OnGoToMenuInLevel += [] { Audio::PlayMusic(Sound::MenuMusic); };
    turns.OnGoToMenuAfterLevel += [] { Audio::PlayMusic(Sound::MenuMusic); };
    // The first menu is reached without a menu event, so its music is started here.
    Audio::PlayMusic(Sound::MenuMusic);
}

void TurnController::AnimatorActionsSet() {
    TurnsManager& turns = TurnsManager::Instance();
    // Timers and handlers keep only the pointer `anim`, so it must outlive them; the string
    // constants of the class do.
    const auto cameraTo = [this](const char* anim) {
        return engine::Bind(*this, [anim](TurnController& c) { c.SetAnimationTo(anim); });
    };
    turns.OnNewSessionStarted += engine::Bind(*this, [](TurnController& c) {
        // Drops camera moves still waiting from SetAnimationIfGame, which would otherwise fire
        // during the new battle's start.
        FunctionTimer::StopAllTimersWithName("Animations");
        FunctionTimer::Create(engine::Bind(c, &TurnController::RestartTurn), 1.5f);
    });
    turns.OnGoToMenuInLevel += engine::Bind(*this, [](TurnController& c) {
        // When it is not the opponent's turn, null is passed: the camera gets no trigger, but
        // OnWrongCameraToSpeech is still raised.
        c.SetAnimationTo(TurnsManager::Instance().ThisTurn() == Turn::Enemy ? ENEMY_TO_PLAYER : nullptr);
    });
    turns.OnGoToMenuAfterLevel += cameraTo(CAMERA_TO_PLAYER);
    turns.OnEnemyWin += cameraTo(ENEMY_TO_CAMERA);
    turns.OnPlayerWin += cameraTo(PLAYER_TO_CAMERA);
    turns.OnFirstStart += cameraTo(PLAYER_TO_CAMERA);
    turns.OnNewWordCreated += engine::Bind(*this, [](TurnController& c) {
        // The side on turn when the word is made, not when the camera moves.
        const char* anim =
            TurnsManager::Instance().ThisTurn() == Turn::Player ? CAMERA_TO_PLAYER : CAMERA_TO_ENEMY;
        // The move starts 3 s after the word is made, and OnCameraComplete follows 2 s later, 5 s
        // in all.
        FunctionTimer::Create(engine::Bind(c, [anim](TurnController& later) { later.SetAnimationTo(anim); }),
                              WATCH_THEM_DIE_DELAY);
    });
    turns.OnPlayerTurnBegin +=
        engine::Bind(*this, [](TurnController& c) { c.SetAnimationIfGame(ENEMY_TO_PLAYER); });
    turns.OnEnemyTurnBegin +=
        engine::Bind(*this, [](TurnController& c) { c.SetAnimationIfGame(PLAYER_TO_ENEMY); });
}

// "Player_enemy" sets the trigger, plays the whoosh and starts the 2 s wait for OnCameraComplete.
// "Player_camera" sets the trigger and plays the whoosh too, but raises OnWrongCameraToSpeech at
// once.
void TurnController::SetAnimationTo(const char* anim) {
    if (anim) {
        _cameraAnimator->SetTrigger(anim);
        Utils::PlaySound(Scriptable::Sound::CameraWhoosh);
    }
    if (anim && EndsAtCharacter(anim)) {
        CameraComplete();
    } else {
        OnWrongCameraToSpeech.Invoke();
    }
}

void TurnController::SetAnimationIfGame(const char* anim) {
    // GameBegin is tested when the turn changes, not when the timer fires. The name "Animations"
    // is what lets a new session cancel the wait.
    if (!TurnsManager::Instance().GameBegin)
        return;
    FunctionTimer::Create(engine::Bind(*this, [anim](TurnController& c) { c.SetAnimationTo(anim); }), 1.5f,
                          "Animations");
}

void TurnController::CameraComplete() {
    // A fixed wait, not read from the animator: if the camera clips change length, this number has
    // to follow.
    FunctionTimer::Create(engine::Bind(*this, &TurnController::CameraCompleteAction), 2.0f);
}

}  // namespace tarvel::Controllers
