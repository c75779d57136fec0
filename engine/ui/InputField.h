#pragma once
/// A one-line text field. A touch gives it the keyboard focus (one field at a time); typed text,
/// deletions and Enter reach the focused field. Each notification carries the text and is raised
/// from one private function.
///
/// The field shows its text in a label of its own (`SetTextComponent`), followed by the text an
/// input method is still composing, which is not part of the field's text until it is committed
/// (typed). While the field has the focus the UI pass draws a blinking caret after it.

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;

class InputField : public Selectable {
public:
    Event<const std::u16string&> onValueChanged;
    Event<const std::u16string&> onSelect;
    Event<const std::u16string&> onSubmit;
    Event<const std::u16string&> onDeselect;

    const std::u16string& GetText() const { return _text; }
    /// Sets the text as if typed: raises onValueChanged when it changes.
    void SetText(std::u16string text);
    void SetTextWithoutNotify(std::u16string text);
    /// Longest text the player can type, UTF-16 units, cut between two characters; 0 (the
    /// default): no limit.
    void SetCharacterLimit(std::size_t limit) { _characterLimit = limit; }

    /// The label that shows the text; the field keeps it up to date from now on.
    void SetTextComponent(Text& label);
    /// The label, or nullptr when none is set (or it is gone).
    Text* TextComponent() const { return _label.Get(); }

    bool IsFocused() const { return _focused; }
    /// True from the focus coming until the first edit: the whole text is selected, so that what
    /// the player types replaces it and a backspace clears it, as on a phone.
    bool AllSelected() const { return _allSelected; }
    /// Takes the keyboard focus (raising onSelect) with the whole text selected; the field that had
    /// it loses it.
    void Select();
    /// Ends a whole-text selection: edits go on at the end of the text.
    void PlaceCaretAtEnd() { _allSelected = false; }
    /// Gives up the focus (raising onDeselect); a composition under way is dropped.
    void Deselect();
    /// The player typed `text` into the focused field: onValueChanged once per character taken, at
    /// its end, so that no notification carries half a surrogate pair or half a character (a
    /// character is what a reader sees as one: a letter with its accents, an emoji sequence). It
    /// ends a composition under way (an input method commits its text by typing it).
    void Type(std::u16string_view text);
    /// The player deleted the last character, whole.
    void Backspace();
    /// The player pressed Enter: onSubmit, then the focus goes.
    void Submit();
    /// The player gave up the edit (Escape): the text goes back to what it was when the focus came
    /// (onValueChanged, when that differs from the text now), then the focus goes (onDeselect).
    void Cancel();

    /// What an input method is composing in the focused field, shown after the text; empty ends it.
    /// No notification: the text has not changed.
    void SetComposition(std::u16string composing);
    const std::u16string& Composition() const { return _composition; }
    /// Real seconds (Time::UnscaledNow) of the last change to what the field shows, or of the focus
    /// coming: the caret shows steadily for a moment after it.
    double LastEdit() const { return _lastEdit; }

    /// The field that has the keyboard focus, or nullptr.
    static InputField* Focused();

protected:
    void OnPointerClick(glm::vec2 point) override;
    void OnDisable() override;

private:
    // The one place each notification is raised.
    void NotifyValueChanged() {
        ShowText();
        onValueChanged.Invoke(_text);
    }
    void NotifySelect() { onSelect.Invoke(_text); }
    void NotifySubmit() { onSubmit.Invoke(_text); }
    void NotifyDeselect() { onDeselect.Invoke(_text); }
    /// Puts the text and the composition into the label.
    void ShowText();

    /// Drops a selected whole text before an edit (no notification: the edit raises it).
    void ReplaceSelection();

    std::u16string _text;
    std::u16string _textAtFocus;  ///< what Cancel brings back
    bool _allSelected = false;
    std::u16string _composition;
    std::size_t _characterLimit = 0;
    bool _focused = false;
    double _lastEdit = 0;
    Weak<Text> _label;
};

}  // namespace engine::ui
