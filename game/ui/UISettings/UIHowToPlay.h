#pragma once
/// How to play: three cards over the screens (turns, hearts, hints), opened by a HowToPlayButton (on
/// the menu and in settings), never by itself. Next turns to the next card, Skip closes at once, and
/// Done, on the last card, closes; a swipe across the cards or the arrow keys turn them either way.
/// Dots under the cards show which one is up.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace tarvel::UI::UISettings {

/// The area of the cards: a finger that goes down on it and comes up at least SWIPE_PIXELS to the
/// left turns to the next card, to the right to the one before.
class UISwipeArea : public engine::ui::Selectable {
public:
    static constexpr float SWIPE_PIXELS = 120.0f;
    engine::Event<int> onSwipe;  ///< +1: to the next card, -1: to the one before

protected:
    void OnPointerDown(glm::vec2 point) override {
        _downAt = point.x;
        _down = true;
    }
    void OnPointerClick(glm::vec2 point) override;

private:
    float _downAt = 0;
    bool _down = false;  ///< a touch that came whole (a tap) swipes nothing
};

class UIHowToPlay : public engine::Component {
public:
    static engine::Weak<UIHowToPlay> Instance();

    UIHowToPlay() : Component(false) {}

    // Scene references
    engine::Weak<engine::Object> _content;     ///< shown while open
    engine::Weak<engine::Animator> _animator;  ///< takes "Show" and "Hide"
    std::vector<engine::Weak<engine::Object>> _cards;
    std::vector<engine::Weak<engine::ui::Image>> _dots;
    engine::ui::Color _dotOn;
    engine::ui::Color _dotOff;
    std::vector<engine::Weak<engine::ui::Button>> _openButtons;
    engine::Weak<engine::ui::Button> _nextButton;
    engine::Weak<engine::ui::Button> _skipButton;
    engine::Weak<engine::ui::Button> _doneButton;
    engine::Weak<UISwipeArea> _swipeArea;

    bool IsOpen() const { return _open; }
    /// Opens on the first card.
    void Open();
    void Close();
    /// Turns to the next card (`direction` > 0) or the one before (< 0); nothing past either end.
    /// Traced as {"kind":"howToPlay","card":N} (from 1) when the card changes.
    void Turn(int direction);
    int Card() const { return _card; }

protected:
    void Awake() override;

private:
    void ShowCard();

    bool _open = false;
    int _card = 0;
};

}  // namespace tarvel::UI::UISettings
