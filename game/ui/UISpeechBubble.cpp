/*
 * Turns battle events into two short-lived displays. The speech bubble opens with dots when the
 * camera move completes, then shows a letter and either closes or goes back to dots after a delay.
 * The result banner waits a moment after a right or wrong choice, shows its text on a coloured
 * background, and goes away by timer. Both rely on FunctionTimer for everything that happens
 * later, so the calls themselves return at once.
 */
#include "game/ui/UISpeechBubble.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "game/controllers/TurnController.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI {
namespace {

using Utils::FunctionTimer;

/// The first live UISpeechBubble created; a later one takes over once it is gone.
using Registry = engine::Registration<UISpeechBubble, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

engine::Weak<UISpeechBubble> UISpeechBubble::Instance() {
    return Registry::Get();
}

void UISpeechBubble::Awake() {
    Registry::Offer(*this);
}

void UISpeechBubble::Start() {
    // The pointer is used without a test, so a turn controller has to exist before this component
    // starts.
    auto controller = Controllers::TurnController::Instance();
    controller->OnCameraComplete += engine::Bind(*this, &UISpeechBubble::SetActive);
    controller->OnWrongCameraToSpeech += engine::Bind(*this, &UISpeechBubble::InactivateImmidietly);
}

void UISpeechBubble::SetActive() {
    // The dots go in before the content is shown, so that the letter of an earlier turn doesn't
    // flash up.
    SetDots();
    _content->SetActive(true);
}

void UISpeechBubble::InactivateImmidietly() {
    _content->SetActive(false);
}

// Hides after TIME_DEACTIVATE, which leaves the letter up long enough to be seen;
// InactivateImmidietly is the way to hide without the wait.
void UISpeechBubble::SetInactive() {
    FunctionTimer::Create(engine::Bind(*this, &UISpeechBubble::InactivateImmidietly), TIME_DEACTIVATE);
}

// Ends the bubble's turn: the letter shows, then the whole bubble goes.
void UISpeechBubble::SetLetter(const std::u16string& let) {
    SetText(let);
    SetInactive();
}

// Unlike SetLetter, keeps the bubble open: after TIME_ACTIVATE_DOTS the letter gives way to the
// dots, ready for another letter.
void UISpeechBubble::SetLetterAgain(const std::u16string& let) {
    SetText(let);
    FunctionTimer::Create(engine::Bind(*this, &UISpeechBubble::SetDots), TIME_ACTIVATE_DOTS);
}

void UITurnResult::Awake() {
    auto& turns = Managers::TurnsManager::Instance();
    // The event only starts a timer; text and sound come together when it runs out. With the 0.55
    // here and the 1.05 in Show, the banner appears 0.55 after the choice and is gone at 1.60.
    turns.OnCorrectChosed += engine::Bind(*this, [](UITurnResult& banner) {
        FunctionTimer::Create(engine::Bind(banner,
                                           [](UITurnResult& b) {
                                               b.Show(Scriptable::Texts::Get("battle.correct"),
                                                      b._correctColor);
                                               Utils::PlaySound(Scriptable::Sound::BannerCorrect);
                                           }),
                              0.55f);
    });
    turns.OnWrongChosed += engine::Bind(*this, [](UITurnResult& banner) {
        FunctionTimer::Create(engine::Bind(banner,
                                           [](UITurnResult& b) {
                                               b.Show(Scriptable::Texts::Get("battle.wrong"), b._wrongColor);
                                               Utils::PlaySound(Scriptable::Sound::BannerWrong);
                                           }),
                              0.55f);
    });
    // A new word empties the text at once but leaves the objects active; hiding them stays with
    // the timers in Show.
    turns.OnNewWordCreated +=
        engine::Bind(*this, [](UITurnResult& banner) { banner._resultText->SetText(u""); });
}

void UITurnResult::Show(const std::u16string& text, const engine::ui::Color& background) {
    _resultText->Owner().SetActive(true);
    _resultText->SetText(text);
    _animator->SetTrigger("New");
    // Puts the text back to opaque white at every showing, whatever colour or alpha it had before.
    _resultText->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    FunctionTimer::Create(
        engine::Bind(*this, [](UITurnResult& b) { b._resultText->Owner().SetActive(false); }), 1.05f);
    // The background is an object of its own, so it gets its own timer; the two delays must stay
    // equal for text and background to vanish together.
    _bg->Owner().SetActive(true);
    _bg->SetColor(background);
    FunctionTimer::Create(engine::Bind(*this, [](UITurnResult& b) { b._bg->Owner().SetActive(false); }),
                          1.05f);
}

}  // namespace tarvel::UI
