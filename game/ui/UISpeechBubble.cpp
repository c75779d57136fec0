#include "game/ui/UISpeechBubble.h"

#include "game/controllers/TurnController.h"
#include "game/managers/TurnsManager.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::UI {
namespace {

using Utils::FunctionTimer;

engine::Weak<UISpeechBubble>& Registered() {
    static engine::Weak<UISpeechBubble> instance;
    return instance;
}

}  // namespace

engine::Weak<UISpeechBubble> UISpeechBubble::Instance() {
    return Registered();
}

void UISpeechBubble::Awake() {
    if (!Registered())
        Registered() = this;
}

void UISpeechBubble::Start() {
    auto controller = Controllers::TurnController::Instance();
    const engine::Weak<UISpeechBubble> self(this);
    controller->OnCameraComplete += [self] {
        if (self)
            self->SetActive();
    };
    controller->OnWrongCameraToSpeech += [self] {
        if (self)
            self->InactivateImmidietly();
    };
}

void UISpeechBubble::SetActive() {
    SetDots();
    _content->SetActive(true);
}

void UISpeechBubble::InactivateImmidietly() {
    _content->SetActive(false);
}

void UISpeechBubble::SetInactive() {
    FunctionTimer::Create(
        [self = engine::Weak<UISpeechBubble>(this)] {
            if (self)
                self->InactivateImmidietly();
        },
        TIME_DEACTIVATE);
}

void UISpeechBubble::SetLetter(const std::u16string& let) {
    SetText(let);
    SetInactive();
}

void UISpeechBubble::SetLetterAgain(const std::u16string& let) {
    SetText(let);
    FunctionTimer::Create(
        [self = engine::Weak<UISpeechBubble>(this)] {
            if (self)
                self->SetDots();
        },
        TIME_ACTIVATE_DOTS);
}

void UITurnResult::Awake() {
    auto& turns = Managers::TurnsManager::Instance();
    const engine::Weak<UITurnResult> self(this);
    turns.OnCorrectChosed += [self] {
        FunctionTimer::Create(
            [self] {
                if (self)
                    self->Show(u"Correct", self->_correctColor);
            },
            0.55f);
    };
    turns.OnWrongChosed += [self] {
        FunctionTimer::Create(
            [self] {
                if (self)
                    self->Show(u"Wrong", self->_wrongColor);
            },
            0.55f);
    };
    turns.OnNewWordCreated += [self] {
        if (self)
            self->_resultText->SetText(u"");
    };
}

void UITurnResult::Show(const std::u16string& text, const engine::ui::Color& background) {
    const engine::Weak<UITurnResult> self(this);
    _resultText->Owner().SetActive(true);
    _resultText->SetText(text);
    _animator->SetTrigger("New");
    _resultText->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    FunctionTimer::Create(
        [self] {
            if (self)
                self->_resultText->Owner().SetActive(false);
        },
        1.05f);
    _bg->Owner().SetActive(true);
    _bg->SetColor(background);
    FunctionTimer::Create(
        [self] {
            if (self)
                self->_bg->Owner().SetActive(false);
        },
        1.05f);
}

}  // namespace tarvel::UI
