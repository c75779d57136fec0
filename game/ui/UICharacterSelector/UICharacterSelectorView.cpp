/*
 * Shows one tile per character and turns taps into a selection that stays in the view until it is
 * handed on. Start wires the buttons and calls the shared presenter's Init, which comes back with
 * the records through the view's own Init. A tap arrives in OnElementClicked, where the tile's
 * state decides whether the selection changes and what the Apply button says. Close and Apply
 * raise events with the current name; saving it is the presenter's business.
 */
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

#include <memory>

#include "engine/core/Bind.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"
#include "engine/platform/Text.h"
#include "game/controllers/CharacterController.h"
#include "game/scriptable/SoundContent.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorPresenter.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UICharacterSelector {
namespace {

/// The view created last.
using Registry = engine::Registration<UICharacterSelectorView, engine::RegistrationRule::LastWins>;

/// The presenter the views share, kept until the process reset.
std::unique_ptr<UICharacterSelectorPresenter>& Presenter() {
    static std::unique_ptr<UICharacterSelectorPresenter> presenter;
    static const bool resets = (engine::OnProcessReset([] { presenter.reset(); }), true);
    (void)resets;
    return presenter;
}

using ApplyState = UICharacterSelectorApplyButton::State;
using ApplyInfo = UICharacterSelectorApplyButton::StateInfo;

}  // namespace

void UICharacterSelectorView::Awake() {
    Registry::Offer(*this);
}

void UICharacterSelectorView::Start() {
    // A presenter left by a view that is gone would serve nobody: this view takes its place.
    std::unique_ptr<UICharacterSelectorPresenter>& presenter = Presenter();
    if (!presenter || !presenter->Serves(*this))
        presenter = std::make_unique<UICharacterSelectorPresenter>(*this);
    closeCharacterSelectorButton->onClick +=
        engine::Bind(*this, &UICharacterSelectorView::CloseCharacterSelectorClicked);
    applyButton->Init(engine::Bind(*this, &UICharacterSelectorView::ApplyButtonClicked));
    presenter->Init();
}

void UICharacterSelectorView::Show() {
    // The presenter is created in a view's Start, so a call before the first Start finds none and
    // does nothing.
    if (Registry::Get() && Presenter())
        Presenter()->Init();
}

void UICharacterSelectorView::Init(const std::vector<UICharacterSelectorElementData>& elementDataList,
                                   const std::optional<std::u16string>& currentlySelected) {
    for (const auto& [name, tile] : _characterElementsDic)
        if (engine::Object* old = tile.Get()) {
            // Out of sight and out of the grid at once; gone at the end of the frame.
            old->SetActive(false);
            GetScene().Destroy(*old);
        }
    _characterElementsDic.clear();
    _currentlySelectedCharacter = currentlySelected;
    for (const UICharacterSelectorElementData& data : elementDataList) {
        engine::Object& tile = GetScene().Instantiate(element, &grid->Owner());
        tile.SetName(UICharacterSelectorElement::OBJECT_NAME_PREFIX + engine::text::ToUtf8(data.Name()));
        if (auto* component = tile.GetComponent<UICharacterSelectorElement>())
            component->Init(data, data.IsLocked() ? ElementState::Locked : ElementState::Unlocked,
                            engine::Bind(*this, &UICharacterSelectorView::OnElementClicked));
        // The map is keyed by name, so names must be unique for every tile to be reachable through
        // Element.
        _characterElementsDic[data.Name()] = tile;
    }
    // The argument is the member itself, assigned above: its tile is set to Unlocked and then to
    // Selected, and a tile with a template spawns its character again on every rebuild.
    SetNewCharacterSelected(_currentlySelectedCharacter);
}

// The old tile goes back to Unlocked before the new one is marked, so moving from A to B leaves B
// as the Selected one. A name without a tile is still stored, but marks nothing and spawns
// nothing.
void UICharacterSelectorView::SetNewCharacterSelected(const std::optional<std::u16string>& newName) {
    if (_currentlySelectedCharacter && !_currentlySelectedCharacter->empty())
        if (UICharacterSelectorElement* current = Element(*_currentlySelectedCharacter))
            current->SetState(ElementState::Unlocked);
    _currentlySelectedCharacter = newName;
    if (!newName)
        return;
    if (UICharacterSelectorElement* selected = Element(*newName)) {
        selected->SetState(ElementState::Selected);
        if (selected->Data() && selected->Data()->HasPrefab())
            Controllers::CharacterController::Instance()->SpawnNewPlayer(selected->Data()->Prefab());
    }
}

// A locked tile changes only the Apply button: with A selected, a tap on locked B leaves A as the
// name that Close sends.
void UICharacterSelectorView::OnElementClicked(const std::u16string& characterName) {
    UICharacterSelectorElement* tile = Element(characterName);
    if (!tile)
        return;
    switch (tile->CurrentState()) {
        case ElementState::Locked:
            applyButton->SetState(ApplyInfo(ApplyState::InsufficientLevel, tile->Data()->LevelToUnlock()));
            break;
        case ElementState::Unlocked:
            SetNewCharacterSelected(characterName);
            applyButton->SetState(ApplyInfo(ApplyState::OK, 0));
            break;
        // No new spawn here, but Apply must return to OK in case a locked tile was tapped just
        // before.
        case ElementState::Selected:
            applyButton->SetState(ApplyInfo(ApplyState::OK, 0));
            break;
    }
}

void UICharacterSelectorView::CloseCharacterSelectorClicked() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    OnCloseCharacterSelectorClicked.Invoke(_currentlySelectedCharacter);
}

void UICharacterSelectorView::ApplyButtonClicked() {
    OnApplyButtonClicked.Invoke(_currentlySelectedCharacter);
}

// The map holds weak handles, so a tile destroyed elsewhere reads as nullptr, and callers must
// check the result before use.
UICharacterSelectorElement* UICharacterSelectorView::Element(const std::u16string& characterName) const {
    const auto found = _characterElementsDic.find(characterName);
    if (found == _characterElementsDic.end())
        return nullptr;
    engine::Object* tile = found->second.Get();
    return tile ? tile->GetComponent<UICharacterSelectorElement>() : nullptr;
}

}  // namespace tarvel::UI::UICharacterSelector
