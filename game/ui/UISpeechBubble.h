#pragma once
/// Turn feedback: the speech bubble ("..." while a side thinks, then the pressed letter) and the
/// banner that flashes "Correct" or "Wrong" after each judged letter.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI {

class UISpeechBubble : public engine::Component {
public:
    static constexpr float TIME_DEACTIVATE = 1.0f;
    static constexpr float TIME_ACTIVATE_DOTS = 0.5f;

    static engine::Weak<UISpeechBubble> Instance();

    // Scene references
    engine::Weak<UIutils::UITextPanel> _uiTextPanel;
    engine::Weak<engine::Object> _content;
    engine::Weak<engine::ui::Image> _bg;

    /// A right letter: shows it, and "..." again 0.5 s later.
    void SetLetterAgain(const std::u16string& let);
    /// A wrong letter: shows it, and hides the bubble 1 s later.
    void SetLetter(const std::u16string& let);
    void SetDots() { SetText(Scriptable::Texts::Get("battle.thinking")); }

    bool Shown() const { return _content && _content->ActiveSelf(); }
    std::u16string Text() const { return _uiTextPanel->Text(); }

protected:
    void Awake() override;
    void Start() override;

private:
    void SetText(const std::u16string& text) { _uiTextPanel->SetText(text); }
    void SetActive();
    void InactivateImmidietly();
    void SetInactive();
};

class UITurnResult : public engine::Component {
public:
    // Scene references
    engine::Weak<UIutils::UITextPanel> _resultText;
    engine::Weak<engine::ui::Image> _bg;
    engine::Weak<engine::Animator> _animator;
    engine::ui::Color _correctColor{0.2f, 0.7f, 0.3f, 1.0f};
    engine::ui::Color _wrongColor{0.85f, 0.2f, 0.2f, 1.0f};

protected:
    void Awake() override;

private:
    void Show(const std::u16string& text, const engine::ui::Color& background);
};

}  // namespace tarvel::UI
