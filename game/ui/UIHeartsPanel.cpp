/*
 * Keeps two rows of hearts in step with the battle's events. UIHeartsPanel collects the UIHeart
 * components of each side at Start, then refills them on a new word and empties at most one for
 * each mistake the keyboard reports. UIHeart swaps its full and empty faces and, if it has a
 * template, leaves a bursting copy behind.
 */
#include "game/ui/UIHeartsPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Bind.h"
#include "engine/ui/Image.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI {

void UIHeart::SetFull() {
    _full->SetActive(true);
    _empty->SetActive(false);
    isFull = true;
}

// isFull is tested before it is cleared, so emptying an already empty heart bursts nothing.
void UIHeart::SetEmpty() {
    if (isFull && _burstPrefab.build)
        Burst();
    _full->SetActive(false);
    _empty->SetActive(true);
    isFull = false;
}

void UIHeart::Burst() {
    engine::Scene& scene = GetScene();
    engine::Object& copy = scene.Instantiate(_burstPrefab, &Owner());
    const auto* face = _full->GetComponentInChildren<engine::ui::Image>(true);
    if (auto* image = copy.GetComponent<engine::ui::Image>(); image && face) {
        image->SetSprite(face->Sprite());
        image->SetPreserveAspect(face->PreserveAspect());
        image->SetCornerRadius(face->CornerRadius());
        image->SetColor(face->GetColor());
    }
    // The burst lasts as long as the clip the copy starts in.
    float seconds = 0;
    // Without an animator, a controller or a matching state, seconds stays 0 and the copy is
    // destroyed with no delay.
    if (const auto* animator = copy.GetComponent<engine::Animator>(); animator && animator->Controller())
        if (const auto* state = animator->Controller()->FindState(animator->CurrentState()))
            seconds = state->clip.Length();
    scene.Destroy(copy, seconds);
}

void UIHeartsPanel::Start() {
    SetHearts();
    auto& turns = Managers::TurnsManager::Instance();
    auto keyboard = UIKeyboard::UIKeyboard::Instance();
    turns.OnNewWordCreated += engine::Bind(*this, &UIHeartsPanel::ResetHearts);
    turns.OnWordComplete +=
        engine::Bind(*this, [](UIHeartsPanel& panel) { panel.contentAnimator->SetTrigger("End"); });
    keyboard->OnPlayerMistake +=
        engine::Bind(*this, [](UIHeartsPanel& panel) { Reduce(panel._playerHearts); });
    keyboard->OnEnemyMistake += engine::Bind(*this, [](UIHeartsPanel& panel) { Reduce(panel._enemyHearts); });
}

// The order of the children becomes the order of emptying. Every listed object needs a UIHeart,
// since ResetHearts and Reduce use the handles without a check.
void UIHeartsPanel::SetHearts() {
    _playerHearts.clear();
    _enemyHearts.clear();
    for (const auto& object : playerContent->Objects())
        _playerHearts.emplace_back(object->GetComponent<UIHeart>());
    for (const auto& object : enemyContent->Objects())
        _enemyHearts.emplace_back(object->GetComponent<UIHeart>());
}

void UIHeartsPanel::ResetHearts() {
    contentAnimator->SetTrigger("Begin");
    for (const auto& heart : _playerHearts) heart->SetFull();
    for (const auto& heart : _enemyHearts) heart->SetFull();
}

void UIHeartsPanel::Reduce(const std::vector<engine::Weak<UIHeart>>& hearts) {
    // Content with fewer hearts than a side's health simply has nothing left to empty.
    for (const auto& heart : hearts) {
        // Only the first full heart goes: with the first of three already empty, a mistake empties
        // the second. When none is full, there is no sound either.
        if (heart->isFull) {
            Utils::PlaySound(Scriptable::Sound::HeartLost);
            heart->SetEmpty();
            return;
        }
    }
}

}  // namespace tarvel::UI
