#pragma once
/// Keyboard and controller focus: one widget at a time holds it, the keys (or a controller's d-pad)
/// move it over the widgets a finger could press now, in reading order, and pressing it is a touch
/// at its centre, as a finger's. Every Selectable takes part (buttons, tiles, toggles, sliders, text
/// fields), with no setup of its own: a widget that an overlay covers, that is hidden or that is not
/// interactable is passed over, so a popup's buttons are the only ones while it is open.
///
/// A ring drawn around the focused widget (FocusRing) shows where the focus is once the player
/// moves it with keys; a pointer hides it again.

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class Image;
class Selectable;

class Focus {
public:
    /// Whether a touch at the centre of the widget's drawn rect would go to it: it is active and
    /// enabled, on its canvas, and nothing lies over its centre. Interactable or not.
    static bool Reachable(Selectable& widget);
    /// The widgets the focus can move to now: reachable and interactable, in reading order (rows
    /// from the top, a row being widgets whose centres lie level within half the height of the
    /// row's first; left to right along a row). While something covers the focused widget (a
    /// keyboard's blocker), the interactable widgets under that same cover count too.
    static std::vector<Selectable*> Candidates(Scene& scene);

    /// The focused widget, or nullptr (none yet, or it was destroyed).
    static Selectable* Current();
    /// Gives the focus to `widget` (nullptr: to none), reachable or not (a popup's button while
    /// the popup opens).
    static void Set(Selectable* widget);
    /// Tab (`by` 1) and Shift+Tab (-1): the candidate after (before) the focused widget in reading
    /// order, wrapping round. When the focused widget is no candidate, the first candidate after
    /// (before) where it lies, or the first (last) one. Returns the focus, nullptr with no candidate.
    static Selectable* Step(Scene& scene, int by);
    /// An arrow: the candidate nearest the focused widget in `direction` (y down; the axis it
    /// mostly points along counts, the other weighs against), from where the focused widget lies
    /// (a candidate or not); the focus stays when there is none that way. With no focused widget on
    /// the canvas, as Step(scene, 1). Returns the focus.
    static Selectable* Move(Scene& scene, glm::vec2 direction);
    /// Touches the focused widget at its centre, as a finger would (Pointer::TouchCenterOf);
    /// nothing focused: a result with the refusal "nothing has the focus".
    static TouchResult Press();

    /// Whether the ring shows: the player has moved or pressed the focus with keys since the last
    /// pointer touch. Hidden until set.
    static bool RingShown();
    static void ShowRing(bool shown);

    /// The focused widget's drawn bounds on the canvas (canvas pixels); none when nothing is focused.
    static bool DrawnBounds(Rect& bounds);
};

/// The ring around the focused widget, on an object of its own that lies last on its canvas (so
/// that it draws over everything): two bands of `WIDTH`, the inner one along the widget's edge and
/// the outer one around it. Each band takes whichever of the two colours given stands out more
/// against what it borders (the widget, and what lies around it), so that the ring reads on light
/// and dark widgets alike. The session places it after every frame (Place).
class FocusRing : public Component {
public:
    /// Canvas pixels, each band.
    static constexpr float WIDTH = 7.0f;

    FocusRing() : Component(false) {}

    /// Makes the bands, as children of the ring's object (which needs a RectTransform), in `dark` and
    /// `light` (both opaque).
    void Build(const Color& dark, const Color& light);
    /// Shows the ring around the focused widget while RingShown() and the widget is active and on
    /// its canvas (reachable or not: a key under a keyboard's blocker keeps its ring); hides it
    /// otherwise.
    void Place();
    /// Whether the ring is drawn now.
    bool Shown() const;
    /// The colours the bands have now, inner and outer.
    Color InnerColor() const;
    Color OuterColor() const;

private:
    /// The colour (of the two) that stands out more against `against`.
    Color Against(const Color& against) const;

    Color _dark{0.0f, 0.0f, 0.0f, 1.0f};
    Color _light{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Weak<Image>> _inner;  ///< top, bottom, left, right
    std::vector<Weak<Image>> _outer;
};

}  // namespace engine::ui
