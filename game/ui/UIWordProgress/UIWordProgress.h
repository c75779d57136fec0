#pragma once
/// The hidden word as a row of letter cells under its hint. Cells start closed; hits open every cell
/// of their letter; when a side runs out of hearts the cells nobody found are revealed in red.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UIWordProgress {

class UIKeyContainer : public engine::Component {
public:
    // Scene references
    engine::Weak<engine::ui::Text> _text;
    engine::Weak<engine::Object> _closedLetter;
    engine::Weak<engine::Object> _openedLetter;
    /// Optional: the open face's dark backing for a letter nobody found, under its red.
    engine::Weak<engine::Object> _revealedLetter;
    engine::Weak<engine::Animator> _animator;

    char16_t Key = 0;
    bool Opened = false;

    void SetContent(char16_t key);
    /// Opens the cell ("Open").
    void ShowLetter();
    /// Opens a cell nobody found, in red; an open cell stays as it is.
    void ShowLetterNotFound();
};

class UIWordProgress : public engine::Component {
public:
    static engine::Weak<UIWordProgress> Instance();

    // Scene references
    engine::Weak<engine::Object> _content;
    engine::Weak<UIutils::UITextPanel> _hint;
    engine::Weak<engine::Animator> _hintAnimator;
    engine::Template _keyContainerPrefab;

    /// Rebuilds the row for a new word and shows its hint.
    void InstantiateNewWord(const std::u16string& word, const std::u16string& hint);
    /// Opens every cell of the letter.
    void UnlockKeys(char16_t key);
    /// Reveals every cell not yet open, in red.
    void OpenWord();

    const std::vector<engine::Weak<UIKeyContainer>>& Cells() const { return _keyContainers; }

protected:
    void Awake() override;

private:
    void ClearWordIfExist();
    void InstantiateKey(char16_t ch);

    std::vector<engine::Weak<UIKeyContainer>> _keyContainers;
};

}  // namespace tarvel::UI::UIWordProgress
