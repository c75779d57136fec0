/*
 * Keeps an open flag and a card index, which the buttons and the swipe area change through Open,
 * Turn and Close. Whatever sets the index calls ShowCard next, which derives the cards, the dots
 * and the buttons from that one number, so they can't disagree. Closing leaves the content object
 * live and asks the animator for the hide.
 */
#include "game/ui/UISettings/UIHowToPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "engine/core/Trace.h"
#include "game/scriptable/SoundContent.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UISettings {
namespace {

using Registry = engine::Registration<UIHowToPlay, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

// Compares where the finger came up with where it went down: from x 500 to 380 is -120, just
// enough, and raises +1; from 500 to 400 raises nothing. The press is used up either way, so a
// second click without a new press can't swipe.
void UISwipeArea::OnPointerClick(glm::vec2 point) {
    const float moved = point.x - _downAt;
    const bool down = _down;
    _down = false;
    if (down && std::abs(moved) >= SWIPE_PIXELS)
        onSwipe.Invoke(moved < 0 ? 1 : -1);
}

engine::Weak<UIHowToPlay> UIHowToPlay::Instance() {
    return Registry::Get();
}

void UIHowToPlay::Awake() {
    Registry::Offer(*this);
    for (const auto& button : _openButtons) button->onClick += engine::Bind(*this, &UIHowToPlay::Open);
    _nextButton->onClick += engine::Bind(*this, [](UIHowToPlay& view) {
        Utils::PlaySound(Scriptable::Sound::ButtonClick);
        view.Turn(1);
    });
    _skipButton->onClick += engine::Bind(*this, &UIHowToPlay::Close);
    _doneButton->onClick += engine::Bind(*this, &UIHowToPlay::Close);
    _swipeArea->onSwipe += engine::Bind(*this, &UIHowToPlay::Turn);
    _content->SetActive(false);
}

void UIHowToPlay::Open() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    _open = true;
    _card = 0;
    ShowCard();
    engine::Trace::Write("howToPlay", {{"card", _card + 1}});
    _content->SetActive(true);
    // Takes back a hide still waiting in the animator, so that closing and quickly reopening ends
    // open.
    _animator->ResetTrigger("Hide");
    _animator->SetTrigger("Show");
}

void UIHowToPlay::Close() {
    if (!_open)
        return;
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    _open = false;
    _animator->ResetTrigger("Show");
    _animator->SetTrigger("Hide");
}

void UIHowToPlay::Turn(int direction) {
    if (!_open || direction == 0)
        return;
    const int last = static_cast<int>(_cards.size()) - 1;
    // Moves one card whatever the size of `direction`. With three cards, a turn forward from index
    // 2 clamps 3 back to 2, and the check below then skips the redraw and the trace.
    const int next = std::clamp(_card + (direction > 0 ? 1 : -1), 0, last);
    if (next == _card)
        return;
    _card = next;
    ShowCard();
    engine::Trace::Write("howToPlay", {{"card", _card + 1}});
}

void UIHowToPlay::ShowCard() {
    for (std::size_t i = 0; i < _cards.size(); ++i) _cards[i]->SetActive(static_cast<int>(i) == _card);
    for (std::size_t i = 0; i < _dots.size(); ++i)
        _dots[i]->SetColor(static_cast<int>(i) == _card ? _dotOn : _dotOff);
    const bool last = _card + 1 == static_cast<int>(_cards.size());
    _nextButton->Owner().SetActive(!last);
    _skipButton->Owner().SetActive(!last);
    _doneButton->Owner().SetActive(last);
}

}  // namespace tarvel::UI::UISettings
