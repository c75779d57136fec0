#pragma once
/// Gathers what the result popup shows: the next character whose unlock notice is still to come and
/// the player's way to it, or that none is left.

namespace tarvel::UI::UIResultPopup {

class UIResultPopupView;

class UIResultPopupPresenter {
public:
    /// Serves `view`, which owns the presenter.
    explicit UIResultPopupPresenter(UIResultPopupView& view) : _view(view) {}

    /// Builds the `ViewData` from the catalogue and the player record, and calls the view's `Init`.
    void Init();

private:
    UIResultPopupView& _view;
};

}  // namespace tarvel::UI::UIResultPopup
