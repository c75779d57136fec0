/*
 * Drives a built scene from outside: it steps time, finds objects by name, turns presses and typed
 * letters into touches on the canvas, and tells which screen is on top. Presses by name, by letter
 * or by focus end in TouchObject, so whatever covers a target takes the touch as it would a
 * finger's. Showing() picks one screen, and Back, Escape, Pause, TypeLetter and FollowFocus act on
 * that answer. Each Step runs the scene first, then sends a letter typed ahead, then lets the
 * focus follow the screen that is left showing.
 */
#include "game/scene/GameSession.h"

#include <utility>

#include "engine/core/Trace.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/controllers/CharacterController.h"
#include "game/managers/GameSettings.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/ArenaScene.h"
#include "game/scriptable/Texts.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UICard/UIConfirmCard.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorElement.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UIPause/UIPauseCard.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UISettings/UIHowToPlay.h"
#include "game/ui/UISettings/UISettingsView.h"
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
    // The comparisons are strict, so a screen moved aside by exactly one canvas width, with min.x
    // equal to canvas.x, counts as off. Any overlap counts as on, so two screens can both pass
    // while one slides in over the other.
    return rect.max.x > 0 && rect.max.y > 0 && rect.min.x < canvas.x && rect.min.y < canvas.y;
}

// The name a letter's key object is looked up by: the prefix the key buttons use, then the letter
// in UTF-8. The prefix must stay shared with UIKeyButton, or no key is found.
std::string KeyName(char16_t letter) {
    return UIKeyButton::OBJECT_NAME_PREFIX + engine::text::ToUtf8(std::u16string(1, letter));
}

}  // namespace

// The scene is built inside this initializer, so _scene has to be declared before _objects in the
// class.
GameSession::GameSession(const SceneContent& content) : _objects(BuildGameScene(_scene, content)) {
    // The handler is hooked up before the first frame. It holds `this`, so the session must stay
    // at one address for as long as the keyboard can raise the event.
    if (UIKeyboard* keyboard = UIKeyboard::Instance().Get())
        keyboard->OnPlayerHitted += [this] { _afterPlayerHit = true; };
    // BuildGameScene leaves the first frame unrun. A step of zero seconds runs it without moving
    // time on, so FollowFocus looks at a scene that has started.
    _scene.Step(0.0f);
    FollowFocus();
}

GameSession::~GameSession() = default;

void GameSession::Step(float seconds) {
    _scene.Step(seconds);
    FollowTypeAhead();
    FollowFocus();
}

// The characters' own motion and the physics of their parts' layer are switched by the same flag,
// so one does not go on while the other stands still.
void GameSession::SetCharacterMotion(bool moves) {
    Controllers::CharacterController::Instance()->SetMotion(moves);
    engine::physics::PhysicsWorld::Of(_scene).SetSimulateLayer(ArenaLayers::CHARACTER_PART, moves);
}

// Does nothing when the scene has no physics world.
void GameSession::SetDebrisPhysics(bool simulate) {
    if (auto* world = _scene.FindSystem<engine::physics::PhysicsWorld>())
        SimulateDebris(*world, simulate);
}

// The first match wins, so the order runs from the topmost card down to the screens. A card opened
// over the battle leaves the battle on the canvas; testing the battle first would hide the card
// from Back and Escape. While two screens slide past each other, the battle is reported before the
// selector, and the selector before the menu.
GameSession::Screen GameSession::Showing() const {
    if (const auto confirm = UI::UICard::UIConfirmCard::Instance(); confirm && confirm->IsOpen())
        return Screen::Confirm;
    if (const auto howToPlay = UI::UISettings::UIHowToPlay::Instance(); howToPlay && howToPlay->IsOpen())
        return Screen::HowToPlay;
    if (const auto settings = UI::UISettings::UISettingsView::Instance(); settings && settings->IsOpen())
        return Screen::Settings;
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

// Empty whenever the player may not press, so an empty answer does not mean that the letters are
// used up. PlayerMayPress has already found the keyboard, which is why the loop uses it unchecked.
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

// Tells only that the object is active and its widget interactable. Something lying over it is not
// noticed here, so a Touch after a true answer can still be refused.
bool GameSession::CanPress(const std::string& name) const {
    const engine::Object* target = FindActive(name);
    if (!target || !target->ActiveInHierarchy())
        return false;
    const auto* widget = target->GetComponent<engine::ui::Selectable>();
    return widget && widget->Interactable();
}

// NoTarget means that no active object has the name; Refused means that it was found but did not
// get the touch.
TouchOutcome GameSession::Touch(const std::string& name) {
    engine::Object* target = FindActive(name);
    if (!target || !target->ActiveInHierarchy())
        return {TouchOutcome::Result::NoTarget, "no active object named '" + name + "'"};
    return TouchObject(*target);
}

TouchOutcome GameSession::SetSlider(const std::string& name, float fraction) {
    engine::Object* target = FindActive(name);
    auto* slider = target ? target->GetComponent<engine::ui::Slider>() : nullptr;
    if (!slider)
        return {TouchOutcome::Result::NoTarget, "no active slider named '" + name + "'"};
    // A finger down at that place along the slider and up again there: the touch goes where a
    // finger's would, so a popup over the slider takes it.
    engine::ui::LayoutPass(_scene);
    const engine::ui::Rect rect = target->GetComponent<engine::ui::RectTransform>()->WorldRect();
    // The fraction is clamped and measured from the left edge: on a slider from x = 100 to x =
    // 300, 0.25 gives 150, and 1.5 gives 300. The height is the middle of the slider.
    const glm::vec2 local{rect.min.x + std::clamp(fraction, 0.0f, 1.0f) * rect.Size().x, rect.Center().y};
    // WorldRect is in the target's own canvas space; the pointer needs the point after that
    // canvas's transform.
    const glm::vec2 point = engine::ui::CanvasTransformOf(*target).Apply(local);
    const engine::ui::TouchResult down = engine::ui::Pointer::Down(_scene, point);
    // The release is sent whoever took the press, so no widget is left held down. The outcome is
    // judged by the press alone.
    engine::ui::Pointer::Up(_scene, point);
    if (down.widget != slider) {
        const std::string reason =
            down.widget ? "'" + down.widget->Owner().Name() + "' took the touch" : down.refusal;
        engine::Trace::Write("touch", {{"name", name}, {"pressed", false}, {"reason", reason}});
        return {TouchOutcome::Result::Refused, reason};
    }
    return {TouchOutcome::Result::Pressed, ""};
}

// True means that the pages were open and got the turn, not that another page is now showing.
bool GameSession::TurnHowToPlay(int direction) {
    const auto howToPlay = UI::UISettings::UIHowToPlay::Instance();
    if (!howToPlay || !howToPlay->IsOpen())
        return false;
    howToPlay->Turn(direction);
    return true;
}

TouchOutcome GameSession::Press(char16_t letter) {
    return Touch(KeyName(letter));
}

TouchOutcome GameSession::TypeLetter(char16_t letter) {
    engine::Object* key = KeyFor(letter);
    const UIKeyboard* keyboard = UIKeyboard::Instance().Get();
    auto* button = key ? key->GetComponent<UIKeyButton>() : nullptr;
    // Only a key that the blocker alone keeps from being pressed goes on. In each other case, such
    // as no key for the letter, a key already spent or a card over the battle, the plain press
    // gives the answer.
    if (!button || !keyboard || !keyboard->BlockerShown() || !button->Pressable() ||
        Showing() != Screen::Battle)
        return Press(letter);
    const auto& turns = Managers::TurnsManager::Instance();
    // A letter is kept only while the blocker follows the player's own hit and the turn is still
    // the player's. Any other blocked moment ends in a refusal.
    if (_typeAhead && _afterPlayerHit && !turns.GameCompleted && turns.ThisTurn() == Managers::Turn::Player) {
        // There is room for one letter. If A and then B are typed while the keys are blocked, A
        // waits, and B falls through to the refused press and the flash.
        if (_typedAhead == 0) {
            _typedAhead = letter;
            engine::Trace::Write("typeAhead", {{"letter", engine::text::ToUtf8(std::u16string(1, letter))}});
            // The letter is kept, yet the outcome is Refused, since nothing has been pressed so
            // far. The reason text tells this case from a real refusal.
            return {TouchOutcome::Result::Refused, "waits for the keys to open"};
        }
    }
    TouchOutcome refused = Press(letter);
    if (!refused)
        button->Flash();
    return refused;
}

// Switching it off also drops a letter that is already waiting, so it cannot be pressed later.
void GameSession::SetTypeAhead(bool on) {
    _typeAhead = on;
    if (!on)
        _typedAhead = 0;
}

// Runs after each scene step and settles the waiting letter: forgotten when the turn or the game
// is over, kept while the blocker shows, pressed once the keys open.
void GameSession::FollowTypeAhead() {
    const auto& turns = Managers::TurnsManager::Instance();
    const UIKeyboard* keyboard = UIKeyboard::Instance().Get();
    if (!keyboard || turns.GameCompleted || turns.ThisTurn() != Managers::Turn::Player) {
        _afterPlayerHit = false;
        _typedAhead = 0;
        return;
    }
    if (keyboard->BlockerShown())
        return;
    // Cleared when the keys open even if nothing was typed, so a later blocker that no hit caused
    // does not collect letters.
    _afterPlayerHit = false;
    // The slot is emptied before the press, so a letter is sent once at most, even if that press
    // is refused.
    if (const char16_t letter = std::exchange(_typedAhead, 0))
        Press(letter);
}

TouchOutcome GameSession::Play() {
    return TouchObject(*_objects.playButton);
}

// Leaves the topmost screen by its mildest way out: a question is cancelled, a pause resumed, a
// result left for the menu, an unlock skipped. Where it works by touching a button, a refused
// touch gives false.
bool GameSession::Back() {
    switch (Showing()) {
        case Screen::HowToPlay:
            UI::UISettings::UIHowToPlay::Instance()->Close();
            return true;
        case Screen::Settings:
            UI::UISettings::UISettingsView::Instance()->Close();
            return true;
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

// Differs from Back on two screens: a battle is paused instead of left, and the menu asks about
// quitting instead of doing nothing.
void GameSession::Escape() {
    switch (Showing()) {
        case Screen::Battle:
            Pause();
            break;
        case Screen::Menu:
            // Agreeing only sets _quitAsked; nothing is shut down here, so the owner of the
            // session has to look at the flag.
            UI::UICard::UIConfirmCard::Instance()->Ask(
                Scriptable::Texts::Get("confirm.quitQuestion"), Scriptable::Texts::Get("confirm.quit"),
                Scriptable::Texts::Get("confirm.stay"), [this] { _quitAsked = true; });
            break;
        case Screen::Selector:
        case Screen::ResultPopup:
        case Screen::UnlockPopup:
        case Screen::Pause:
        case Screen::Confirm:
        case Screen::Settings:
        case Screen::HowToPlay:
        case Screen::None:
            Back();
            break;
    }
}

// Works only with the battle itself on top; under a popup or card it changes nothing and gives
// false.
bool GameSession::Pause() {
    if (Showing() != Screen::Battle)
        return false;
    UI::UIPause::UIPauseCard::Instance()->Pause();
    return true;
}

bool GameSession::Paused() const {
    return UI::UIPause::UIPauseCard::IsPaused();
}

// This and the next three look their button up by name at each call, so they answer NoTarget while
// it is not active.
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

// True means that something changed, either the slider's value or the focused widget. Keys bring
// up the focus ring, even when the move leads nowhere.
bool GameSession::MoveFocus(FocusMove move) {
    using engine::ui::Focus;
    Focus::ShowRing(true);
    engine::ui::Selectable* before = Focus::Current();
    // Left and right belong to a focused slider as long as it can be reached; up, down, next and
    // previous still move the focus off it.
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(before);
        slider && Focus::Reachable(*slider) && (move == FocusMove::Left || move == FocusMove::Right)) {
        // The one place keys move a slider: a step a press.
        const float value = slider->Value();
        slider->Nudge(move == FocusMove::Right ? 1 : -1);
        return slider->Value() != value;
    }
    switch (move) {
        case FocusMove::Next:
            Focus::Step(_scene, 1);
            break;
        case FocusMove::Previous:
            Focus::Step(_scene, -1);
            break;
        case FocusMove::Up:
            // Canvas y grows downwards, so up is negative.
            Focus::Move(_scene, {0.0f, -1.0f});
            break;
        case FocusMove::Down:
            Focus::Move(_scene, {0.0f, 1.0f});
            break;
        case FocusMove::Left:
            Focus::Move(_scene, {-1.0f, 0.0f});
            break;
        case FocusMove::Right:
            Focus::Move(_scene, {1.0f, 0.0f});
            break;
    }
    FollowFocus();
    return Focus::Current() != before;
}

TouchOutcome GameSession::PressFocused() {
    engine::ui::Focus::ShowRing(true);
    engine::Object* focused = Focused();
    if (!focused)
        return {TouchOutcome::Result::NoTarget, "nothing has the focus"};
    TouchOutcome outcome = TouchObject(*focused);
    // The press may have opened or closed a card; following at once moves the focus there without
    // waiting for the next Step.
    FollowFocus();
    return outcome;
}

engine::Object* GameSession::Focused() const {
    engine::ui::Selectable* widget = engine::ui::Focus::Current();
    return widget ? &widget->Owner() : nullptr;
}

void GameSession::ShowFocusRing(bool shown) {
    engine::ui::Focus::ShowRing(shown);
    FollowFocus();
}

void GameSession::FollowFocus() {
    using engine::ui::Focus;
    const Screen showing = Showing();
    // The focus is set only when the screen changes. Doing it at each call would undo the player's
    // own moves on the same screen.
    if (showing != _focusScreen) {
        _focusScreen = showing;
        engine::Object* main = nullptr;
        switch (showing) {
            case Screen::Menu:
                main = _objects.playButton.Get();
                break;
            case Screen::Battle:
                if (const UIKeyboard* keyboard = UIKeyboard::Instance().Get();
                    keyboard && !keyboard->Keys().empty())
                    if (UIKeyButton* key = keyboard->Keys().front().Get())
                        main = &key->Owner();
                break;
            case Screen::ResultPopup:
                main = _scene.Find(NEXT_BATTLE_BUTTON);
                break;
            case Screen::UnlockPopup:
                main = _scene.Find(CLAIM_BUTTON);
                break;
            case Screen::Pause:
                main = FindActive(UI::UIPause::UIPauseCard::RESUME_BUTTON);
                break;
            case Screen::Confirm:
                // A question before something that cannot be undone: No is the safe first choice.
                main = FindActive(UI::UICard::UIConfirmCard::CANCEL_BUTTON);
                break;
            case Screen::HowToPlay:
                main = FindActive("HowToPlayNextButton");
                break;
            case Screen::Settings:
                break;  // the first control, at the first move
            case Screen::Selector:
                // Starts on the tile of the character now selected. With none selected, main stays
                // null and the focus is cleared below.
                for (auto* tile :
                     _scene.FindComponents<UI::UICharacterSelector::UICharacterSelectorElement>())
                    if (tile->CurrentState() == UI::UICharacterSelector::ElementState::Selected &&
                        tile->button)
                        main = &tile->button->Owner();
                break;
            case Screen::None:
                break;
        }
        // A main object that is absent or has no Selectable clears the focus, so it does not stay
        // on a widget of the screen before. With no screen showing, the old focus is left alone.
        if (auto* widget = main ? main->GetComponent<engine::ui::Selectable>() : nullptr)
            Focus::Set(widget);
        else if (showing != Screen::None)
            Focus::Set(nullptr);  // the first widget in reading order, at the first move
    }
    // A battle's keys come (and go, for the next battle) after its screen shows.
    if (showing == Screen::Battle && !Focus::Current())
        if (const UIKeyboard* keyboard = UIKeyboard::Instance().Get(); keyboard && !keyboard->Keys().empty())
            if (UIKeyButton* key = keyboard->Keys().front().Get(); key && key->Owner().ActiveInHierarchy())
                Focus::Set(key->Owner().GetComponent<engine::ui::Selectable>());
    // Placed at each call, not only on a change of focus, because the focused widget can move
    // while its screen is animated.
    if (auto* ring = _objects.focusRing ? _objects.focusRing->GetComponent<engine::ui::FocusRing>() : nullptr)
        ring->Place();
}

void GameSession::SetCategoryShown(bool shown) {
    _objects.categoryChip->GetComponent<UI::UIWordProgress::UICategoryChip>()->SetShown(shown);
}

void GameSession::SetResultExtras(bool shown) {
    Managers::GameSettings::Change(Managers::GameSettings::RESULT_EXTRAS, shown);
}

bool GameSession::CategoryShown() const {
    return _objects.categoryChip->GetComponent<UI::UIWordProgress::UICategoryChip>()->Shown();
}

void GameSession::SetDebugTools(bool shown) {
    _objects.debugPanel->SetActive(shown);
}

// Reads the panel's own switch, the one SetDebugTools sets, whatever the state of its parents.
bool GameSession::DebugToolsShown() const {
    return _objects.debugPanel->ActiveSelf();
}

namespace {

// Searches depth first, an object before its children. An inactive object ends the search of its
// whole branch, so a closed card costs one check.
engine::Object* FindActiveBelow(engine::Object& object, const std::string& name) {
    if (!object.ActiveInHierarchy())
        return nullptr;
    if (object.Name() == name)
        return &object;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (engine::Object* found = FindActiveBelow(object.Child(i), name))
            return found;
    return nullptr;
}

}  // namespace

// The cards come before the rest of the scene so that a name used twice means the one on top: with
// the confirm card open over the pause card, a button name found on both gives the confirm card's.
engine::Object* GameSession::FindActive(const std::string& name) const {
    // The cards over the screens, topmost first; a closed one holds nothing active.
    for (const engine::Weak<engine::Object>& card :
         {_objects.confirmCard, _objects.howToPlay, _objects.settings, _objects.pauseCard,
          _objects.statsCard})
        if (engine::Object* root = card.Get())
            if (engine::Object* found = FindActiveBelow(*root, name))
                return found;
    engine::Object* found = _scene.Find(name);
    return found && found->ActiveInHierarchy() ? found : nullptr;
}

// Pressed means that the target itself took a touch at its centre. If another widget took it, that
// widget has really been touched, and the reason names it; if none did, the pointer's refusal is
// passed on. Refusals are also written to the trace.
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
