/*
 * Builds the word's row of cells and opens them. Events from the turns manager rebuild the row
 * through InstantiateNewWord and reveal it through OpenWord; UnlockKeys opens the cells of one
 * letter. Each letter becomes a cell made from the template under _content, and _keyContainers
 * holds the cells in word order. A cell's Key decides which letter opens it, and its Opened flag
 * keeps it out of the red reveal.
 */
#include "game/ui/UIWordProgress/UIWordProgress.h"

#include "engine/core/Bind.h"
#include "engine/core/Fatal.h"
#include "engine/core/Registration.h"
#include "game/managers/TurnsManager.h"

namespace tarvel::UI::UIWordProgress {
namespace {

/// The first live UIWordProgress created; a later one takes over once it is gone.
using Registry = engine::Registration<UIWordProgress, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

engine::Weak<UIWordProgress> UIWordProgress::Instance() {
    return Registry::Get();
}

void UIWordProgress::Awake() {
    Registry::Offer(*this);
    Managers::TurnsManager& turns = Managers::TurnsManager::Instance();
    turns.OnWordDealt += engine::Bind(
        *this, [](UIWordProgress& progress, const std::u16string& word, const std::u16string& hint) {
            if (Instance().Get() == &progress)
                progress.InstantiateNewWord(word, hint);
        });
    turns.OnWordOpenDue += engine::Bind(*this, [](UIWordProgress& progress) {
        if (Instance().Get() == &progress)
            progress.OpenWord();
    });
}

void UIWordProgress::InstantiateNewWord(const std::u16string& word, const std::u16string& hint) {
    ClearWordIfExist();
    _hint->SetText(hint);
    _hintAnimator->SetTrigger("New");
    for (char16_t ch : word) InstantiateKey(ch);
}

void UIWordProgress::ClearWordIfExist() {
    _keyContainers.clear();
    // Destroys every child of _content, whatever it is, so nothing but cells should be kept under
    // it. The list is emptied first, so it holds no cell that is on its way out.
    for (engine::Object* child : _content->Children()) GetScene().Destroy(*child);
}

void UIWordProgress::InstantiateKey(char16_t ch) {
    engine::Object& cell = GetScene().Instantiate(_keyContainerPrefab, _content.Get());
    UIKeyContainer* container = cell.GetComponent<UIKeyContainer>();
    if (!container)
        engine::Fatal("UIWordProgress: the cell template \"" + _keyContainerPrefab.name +
                      "\" has no UIKeyContainer");
    container->SetContent(ch);
    _keyContainers.emplace_back(container);
}

void UIWordProgress::UnlockKeys(char16_t key) {
    // Code units are compared exactly, with no change of case: in "level", 'e' opens the second
    // and fourth cells and 'E' opens none.
    for (const auto& cell : _keyContainers)
        if (cell->Key == key)
            cell->ShowLetter();
}

void UIWordProgress::OpenWord() {
    for (const auto& cell : _keyContainers) cell->ShowLetterNotFound();
}

// Leaves the text colour and the animator as they are, so it counts on a fresh cell, as
// InstantiateKey gives it.
void UIKeyContainer::SetContent(char16_t key) {
    Opened = false;
    _text->SetText(std::u16string(1, key));
    Key = key;
}

void UIKeyContainer::ShowLetter() {
    _animator->SetTrigger("Open");
    Opened = true;
}

void UIKeyContainer::ShowLetterNotFound() {
    // Spares the letters already found from turning red, and makes a second reveal do nothing.
    if (Opened)
        return;
    _text->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    if (engine::Object* revealed = _revealedLetter.Get())
        revealed->SetActive(true);
    _animator->SetTrigger("Open");
    Opened = true;
}

}  // namespace tarvel::UI::UIWordProgress
