/*
 * Takes the popup through a cycle of showing and hiding. A showing stores the name, icon and
 * callback, fills the widgets, lets the buttons take touches and triggers the animation; a hide
 * takes the touches away and runs the stored callbacks. The static calls find their view through
 * the registry that Awake joins. Filling goes from ShowView to the presenter and back into Init.
 * Claim and Skip both end in HideView, so the callbacks run whichever is pressed.
 */
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "game/characters/CharacterUtils.h"
#include "game/controllers/CharacterController.h"
#include "game/managers/SaveManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIUnlockPopup {
namespace {

/// The view created last.
using Registry = engine::Registration<UIUnlockPopupView, engine::RegistrationRule::LastWins>;

}  // namespace

void UIUnlockPopupPresenter::Init() {
    _view.Init(ViewData());
}

UIUnlockPopupView::UIUnlockPopupView() : Component(false) {}

UIUnlockPopupView::~UIUnlockPopupView() = default;

void UIUnlockPopupView::Awake() {
    Registry::Offer(*this);
}

void UIUnlockPopupView::Start() {
    if (!_presenter)
        _presenter = std::make_unique<UIUnlockPopupPresenter>(*this);
}

void UIUnlockPopupView::Show(std::optional<std::u16string> characterName, std::string sprite,
                             std::function<void()> onHideCallback) {
    if (UIUnlockPopupView* view = Registry::Get())
        view->ShowView(std::move(characterName), std::move(sprite), std::move(onHideCallback));
}

void UIUnlockPopupView::Hide() {
    if (UIUnlockPopupView* view = Registry::Get())
        view->HideView();
}

bool UIUnlockPopupView::IsOpen() {
    const UIUnlockPopupView* view = Registry::Get();
    return view && view->Shown();
}

void UIUnlockPopupView::ShowView(std::optional<std::u16string> characterName, std::string sprite,
                                 std::function<void()> onHideCallback) {
    // The name and icon must be stored before the presenter runs, since ViewData carries nothing
    // and Init reads them from these fields.
    _characterName = std::move(characterName);
    _characterIcon = std::move(sprite);
    if (_presenter)
        _presenter->Init();
    // Callbacks add up: two showings with no hide between them leave two, and the next hide runs
    // both. An empty one is left out, as calling it would throw.
    if (onHideCallback)
        _onHide.push_back(std::move(onHideCallback));
    if (content)
        content->SetActive(true);
    TakeTouches(true);
    _shown = true;
    Utils::PlaySound(Scriptable::Sound::UnlockFanfare);
    Trigger("Show", "Hide");
    _onShow.Invoke();
}

void UIUnlockPopupView::HideView() {
    // The state and the touches change before the callbacks run, so a callback finds the popup
    // closed, and one that shows it again is not undone here.
    _shown = false;
    TakeTouches(false);
    Trigger("Hide", "Show");
    // Taken out first: a callback that opens the popup again gives its own callback to the next hide.
    const std::vector<std::function<void()>> callbacks = std::exchange(_onHide, {});
    for (const auto& callback : callbacks) callback();
}

void UIUnlockPopupView::Init(ViewData viewData) {
    _data = viewData;
    if (whatsNewText)
        whatsNewText->SetText(Scriptable::Texts::Get("unlock.whatsNew"));
    if (unlockText)
        unlockText->SetText(Scriptable::Texts::Get("unlock.unlocked"));
    if (characterNameText)
        characterNameText->SetText(_characterName.value_or(u""));
    if (characterIcon)
        characterIcon->SetSprite(_characterIcon);
    claimButton->Init(engine::Bind(*this, &UIUnlockPopupView::OnClaimButtonClicked));
    skipButton->Init(engine::Bind(*this, &UIUnlockPopupView::OnSkipButtonClicked));
}

void UIUnlockPopupView::OnClaimButtonClicked() {
    Managers::SaveManager& saves = Managers::SaveManager::Instance();
    // The choice is saved before the catalogue is asked, so for a name it lacks only the spawning
    // is left out. HideView comes last, so the hide callbacks run after the save and the spawning.
    saves.PlayerSave.SetCurrentCharacterSelected(_characterName);  // marks its notice as shown too
    saves.Save();
    if (const Characters::CharacterDataPtr character =
            Characters::CharacterUtils::GetCharacterDataByName(_characterName))
        Controllers::CharacterController::Instance()->SpawnNewPlayer(character->Prefab());
    HideView();
}

void UIUnlockPopupView::TakeTouches(bool pressable) {
    if (blocker)
        blocker->SetRaycastTarget(pressable);
    claimButton->SetPressable(pressable);
    skipButton->SetPressable(pressable);
}

void UIUnlockPopupView::Trigger(const char* trigger, const char* cancelled) {
    if (!animator)
        return;
    // For a hide right after a show, "Show" is reset before "Hide" is set, so the two are not left
    // pending together.
    animator->ResetTrigger(cancelled);
    animator->SetTrigger(trigger);
}

}  // namespace tarvel::UI::UIUnlockPopup
