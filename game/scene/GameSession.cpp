#include "game/scene/GameSession.h"

#include "engine/core/Trace.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/controllers/CharacterController.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/ArenaScene.h"
#include "game/scriptable/Texts.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UICard/UIConfirmCard.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UIPause/UIPauseCard.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "game/ui/UIWordProgress/UICategoryChip.h"

namespace tarvel::SceneSetup {
namespace {

using UI::UIKeyboard::UIKeyboard;
using UI::UIKeyboard::UIKeyButton;

/// Whether the object is on the canvas now: screens that the animator moved aside are not.
bool OnCanvas(const engine::Weak<engine::Object>& handle) {
    const engine::Object* object = handle.Get();
    if (!object || !object->ActiveInHierarchy())
        return false;
    const auto* transform = object->GetComponent<engine::ui::RectTransform>();
    if (!transform)
        return false;
    const engine::ui::Rect rect = transform->WorldRect();
    const glm::vec2 canvas = engine::ui::Canvas::DEFAULT_SIZE;
    return rect.max.x > 0 && rect.max.y > 0 && rect.min.x < canvas.x && rect.min.y < canvas.y;
}

std::string KeyName(char16_t letter) {
    return UIKeyButton::OBJECT_NAME_PREFIX + engine::text::ToUtf8(std::u16string(1, letter));
}

}  // namespace

GameSession::GameSession(const SceneContent& content) : _objects(BuildGameScene(_scene, content)) {
    _scene.Step(0.0f);
}

GameSession::~GameSession() = default;

void GameSession::Step(float seconds) {
    _scene.Step(seconds);
}

void GameSession::SetCharacterMotion(bool moves) {
    Controllers::CharacterController::Instance()->SetMotion(moves);
    engine::physics::PhysicsWorld::Of(_scene).SetSimulateLayer(ArenaLayers::CHARACTER_PART, moves);
}

void GameSession::SetDebrisPhysics(bool simulate) {
    if (auto* world = _scene.FindSystem<engine::physics::PhysicsWorld>())
        SimulateDebris(*world, simulate);
}

GameSession::Screen GameSession::Showing() const {
    if (const auto confirm = UI::UICard::UIConfirmCard::Instance(); confirm && confirm->IsOpen())
        return Screen::Confirm;
    if (Paused())
        return Screen::Pause;
    if (UI::UIUnlockPopup::UIUnlockPopupView::IsOpen())
        return Screen::UnlockPopup;
    if (UI::UIResultPopup::UIResultPopupView::IsOpen())
        return Screen::ResultPopup;
    if (OnCanvas(_objects.battleScreen))
        return Screen::Battle;
    if (OnCanvas(_objects.selectorScreen))
        return Screen::Selector;
    if (OnCanvas(_objects.menuScreen))
        return Screen::Menu;
    return Screen::None;
}

bool GameSession::PlayerMayPress() const {
    const auto& turns = Managers::TurnsManager::Instance();
    const UIKeyboard* keyboard = UIKeyboard::Instance().Get();
    return keyboard && !turns.GameCompleted && turns.ThisTurn() == Managers::Turn::Player &&
           !keyboard->BlockerShown();
}

engine::Object* GameSession::KeyFor(char16_t letter) const {
    engine::Object* key = _scene.Find(KeyName(letter));
    return key && key->ActiveInHierarchy() ? key : nullptr;
}

std::u16string GameSession::PressableLetters() const {
    std::u16string letters;
    if (!PlayerMayPress())
        return letters;
    for (const auto& key : UIKeyboard::Instance()->Keys())
        if (key && key->Pressable())
            letters += key->_key();
    return letters;
}

std::u16string GameSession::BattleWord() const {
    const UIKeyboard* keyboard = UIKeyboard::Instance().Get();
    return keyboard ? keyboard->ThisWord : std::u16string();
}

bool GameSession::CanPress(const std::string& name) const {
    const engine::Object* target = _scene.Find(name);
    if (!target || !target->ActiveInHierarchy())
        return false;
    const auto* widget = target->GetComponent<engine::ui::Selectable>();
    return widget && widget->Interactable();
}

TouchOutcome GameSession::Touch(const std::string& name) {
    engine::Object* target = _scene.Find(name);
    if (!target || !target->ActiveInHierarchy())
        return {TouchOutcome::Result::NoTarget, "no active object named '" + name + "'"};
    return TouchObject(*target);
}

TouchOutcome GameSession::Press(char16_t letter) {
    return Touch(KeyName(letter));
}

TouchOutcome GameSession::Play() {
    return TouchObject(*_objects.playButton);
}

bool GameSession::Back() {
    switch (Showing()) {
        case Screen::Battle:
            return static_cast<bool>(TouchObject(*_objects.backToMenuButton));
        case Screen::Selector:
            return static_cast<bool>(TouchObject(*_objects.closeSelectorButton));
        case Screen::ResultPopup:
            return static_cast<bool>(Leave());
        case Screen::UnlockPopup:
            return static_cast<bool>(Skip());
        case Screen::Pause:
            UI::UIPause::UIPauseCard::Instance()->Resume();
            return true;
        case Screen::Confirm:
            UI::UICard::UIConfirmCard::Instance()->Cancel();
            return true;
        case Screen::Menu:
        case Screen::None:
            return false;
    }
    return false;
}

void GameSession::Escape() {
    switch (Showing()) {
        case Screen::Battle:
            Pause();
            break;
        case Screen::Menu:
            UI::UICard::UIConfirmCard::Instance()->Ask(
                Scriptable::Texts::Get("confirm.quitQuestion"), Scriptable::Texts::Get("confirm.quit"),
                Scriptable::Texts::Get("confirm.stay"), [this] { _quitAsked = true; });
            break;
        case Screen::Selector:
        case Screen::ResultPopup:
        case Screen::UnlockPopup:
        case Screen::Pause:
        case Screen::Confirm:
        case Screen::None:
            Back();
            break;
    }
}

bool GameSession::Pause() {
    if (Showing() != Screen::Battle)
        return false;
    UI::UIPause::UIPauseCard::Instance()->Pause();
    return true;
}

bool GameSession::Paused() const {
    return UI::UIPause::UIPauseCard::IsPaused();
}

TouchOutcome GameSession::Next() {
    return Touch(NEXT_BATTLE_BUTTON);
}

TouchOutcome GameSession::Leave() {
    return Touch(RESULT_MENU_BUTTON);
}

TouchOutcome GameSession::Claim() {
    return Touch(CLAIM_BUTTON);
}

TouchOutcome GameSession::Skip() {
    return Touch(SKIP_BUTTON);
}

void GameSession::SetCategoryShown(bool shown) {
    _objects.categoryChip->GetComponent<UI::UIWordProgress::UICategoryChip>()->SetShown(shown);
}

void GameSession::SetResultExtras(bool shown) {
    if (auto* view = _scene.Find(RESULT_POPUP)->GetComponent<UI::UIResultPopup::UIResultPopupView>())
        view->SetExtrasShown(shown);
}

bool GameSession::CategoryShown() const {
    return _objects.categoryChip->GetComponent<UI::UIWordProgress::UICategoryChip>()->Shown();
}

void GameSession::SetDebugTools(bool shown) {
    _objects.debugPanel->SetActive(shown);
}

bool GameSession::DebugToolsShown() const {
    return _objects.debugPanel->ActiveSelf();
}

TouchOutcome GameSession::TouchObject(engine::Object& target) {
    const engine::ui::TouchResult touch = engine::ui::Pointer::TouchCenterOf(target);
    if (touch.widget && &touch.widget->Owner() == &target)
        return {TouchOutcome::Result::Pressed, ""};
    const std::string reason =
        touch.widget ? "'" + touch.widget->Owner().Name() + "' took the touch" : touch.refusal;
    engine::Trace::Write("touch", {{"name", target.Name()}, {"pressed", false}, {"reason", reason}});
    return {TouchOutcome::Result::Refused, reason};
}

}  // namespace tarvel::SceneSetup
