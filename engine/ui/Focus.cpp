/*
 * Keeps one widget focused for the whole process, moves that focus by reading order or by
 * direction, and draws a two-coloured ring round it. Every move starts by laying the scene out and
 * listing the widgets that can take the focus, so positions are current when they are compared. A
 * widget qualifies when a pointer at its centre would reach it, or when it shares the cover that
 * lies over the focused one. The ring only reads this state: its strips are built once, then
 * placed round the widget's drawn bounds and coloured by what lies behind them.
 */
#include "engine/ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

struct State {
    // A weak reference, so the focus does not own the widget; readers have to expect null.
    Weak<Selectable> focused;
    bool ringShown = false;
};

State& FocusState() {
    static State state;
    // The static initialiser registers the reset a single time, on first use. The callback clears
    // the widget and the ring flag together.
    static const bool resets = (OnProcessReset([] { state = {}; }), true);
    (void)resets;
    return state;
}

/// The widget's drawn bounds, and whether it has a rect at all.
bool BoundsOf(const Selectable& widget, Rect& bounds) {
    const auto* rect = widget.GetComponent<RectTransform>();
    if (!rect)
        return false;
    bounds = CanvasTransformOf(widget.Owner()).Bounds(rect->WorldRect());
    return true;
}

// Only the centre counts, edges included: a widget partly off the canvas still passes while its
// centre is within 1080 by 1920.
bool OnCanvas(const Rect& bounds) {
    const glm::vec2 canvas = Canvas::DEFAULT_SIZE;
    const glm::vec2 center = bounds.Center();
    return center.x >= 0 && center.y >= 0 && center.x <= canvas.x && center.y <= canvas.y;
}

void Collect(Object& object, std::vector<Selectable*>& found) {
    // An inactive or dying object hides its whole subtree from the list.
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    if (auto* widget = object.GetComponent<Selectable>())
        found.push_back(widget);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), found);
}

struct Placed {
    Selectable* widget;
    Rect bounds;
};

/// Sorts into reading order: rows from the top, left to right along each.
void ReadingOrder(std::vector<Placed>& placed) {
    // Sorted in two steps, because "about the same height" is no consistent order for a single
    // sort. Both sorts are stable, so ties keep the order of the tree.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.bounds.Center().y < b.bounds.Center().y;
    });
    for (std::size_t row = 0; row < placed.size();) {
        const float level = placed[row].bounds.Center().y;
        // A row reaches half the height of its topmost widget below that widget's centre. With
        // centres at y 100, 110 and 200 and a height of 40, the reach is 20: the first two form a
        // row and the third starts the next. Measuring from the first widget keeps a slanting line
        // of widgets from joining into one row.
        const float reach = placed[row].bounds.Size().y * 0.5f;
        std::size_t end = row + 1;
        while (end < placed.size() && placed[end].bounds.Center().y - level <= reach) ++end;
        std::stable_sort(
            placed.begin() + static_cast<std::ptrdiff_t>(row),
            placed.begin() + static_cast<std::ptrdiff_t>(end),
            [](const Placed& a, const Placed& b) { return a.bounds.Center().x < b.bounds.Center().x; });
        row = end;
    }
}

/// What covers the focused widget's centre when something other than the widget does (a
/// keyboard's blocker while it is not the player's moment), else nullptr.
const Object* CoverOfFocus() {
    Selectable* focused = Focus::Current();
    Rect bounds;
    if (!focused || !focused->IsActiveAndEnabled() || !BoundsOf(*focused, bounds) ||
        Focus::Reachable(*focused))
        return nullptr;
    const Object* cover = Pointer::TargetAt(focused->Owner().GetScene(), bounds.Center());
    // A hit on the focused widget's own child is no cover, so the hit's ancestors are searched for
    // the widget.
    for (const Object* at = cover; at; at = at->Parent())
        if (at == &focused->Owner())
            return nullptr;
    return cover;
}

std::vector<Placed> PlacedCandidates(Scene& scene) {
    // Bounds are read from the rects, so the layout has to run before the cover or any candidate
    // is looked at.
    LayoutPass(scene);
    // Under a cover the focused widget keeps company with the widgets it covers too, so that the
    // focus stays among a blocked keyboard's keys rather than leave for the only widget uncovered.
    const Object* cover = CoverOfFocus();
    std::vector<Selectable*> widgets;
    for (Object* root : scene.Roots())
        if (root->GetComponent<Canvas>())
            Collect(*root, widgets);
    std::vector<Placed> placed;
    for (Selectable* widget : widgets) {
        Rect bounds;
        // Interactable is asked here and not in Reachable, so the focused widget can be reachable
        // and yet missing from the candidates; Step and Move both allow for that.
        if (widget->Interactable() && widget->IsActiveAndEnabled() && BoundsOf(*widget, bounds) &&
            (Focus::Reachable(*widget) ||
             (cover && OnCanvas(bounds) && Pointer::TargetAt(scene, bounds.Center()) == cover)))
            placed.push_back({widget, bounds});
    }
    ReadingOrder(placed);
    return placed;
}

}  // namespace

// Uses the rects as they stand and runs no layout itself. Something over the centre makes the
// widget unreachable even when its edges show.
bool Focus::Reachable(Selectable& widget) {
    Rect bounds;
    if (!widget.IsActiveAndEnabled() || widget.Owner().IsDestroying() || !BoundsOf(widget, bounds) ||
        !OnCanvas(bounds) || bounds.Size().x <= 0 || bounds.Size().y <= 0)
        return false;
    return Pointer::WidgetAt(widget.Owner().GetScene(), bounds.Center()) == &widget;
}

std::vector<Selectable*> Focus::Candidates(Scene& scene) {
    std::vector<Selectable*> widgets;
    for (const Placed& placed : PlacedCandidates(scene)) widgets.push_back(placed.widget);
    return widgets;
}

Selectable* Focus::Current() {
    return FocusState().focused.Get();
}

// Takes any widget without checking that it can be reached; null clears the focus.
void Focus::Set(Selectable* widget) {
    FocusState().focused = widget ? Weak<Selectable>(widget) : Weak<Selectable>();
}

// Moves one place whatever the size of `by`: above zero goes forward, anything else goes back.
// With no candidates the focus stays as it is.
Selectable* Focus::Step(Scene& scene, int by) {
    const std::vector<Placed> placed = PlacedCandidates(scene);
    if (placed.empty())
        return Current();
    const auto count = static_cast<std::ptrdiff_t>(placed.size());
    Selectable* current = Current();
    const auto at =
        std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.widget == current; });
    // Used when there is no focused widget with a rect: forward starts at the first candidate,
    // back at the last.
    std::ptrdiff_t next = by > 0 ? 0 : count - 1;
    if (at != placed.end()) {
        // Adding the count keeps the remainder from going negative: with three candidates, back
        // from 0 gives (0 - 1 + 3) % 3 = 2.
        next = ((at - placed.begin()) + (by > 0 ? 1 : -1) + count) % count;
    } else if (Rect bounds; current && BoundsOf(*current, bounds)) {
        // Where the focused widget lies among the candidates: it reads as one of them would.
        std::vector<Placed> with = placed;
        // Added to a copy, since the indices below must still refer to the list without it.
        with.push_back({current, bounds});
        ReadingOrder(with);
        const auto own =
            std::find_if(with.begin(), with.end(), [&](const Placed& p) { return p.widget == current; }) -
            with.begin();
        // Without the focused widget, the candidate after it moves into its index. If it reads
        // second among three others, own is 1: forward takes candidate 1, back takes candidate 0.
        // The remainder wraps at both ends.
        next = by > 0 ? own % count : (own - 1 + count) % count;
    }
    Set(placed[static_cast<std::size_t>(next)].widget);
    return Current();
}

Selectable* Focus::Move(Scene& scene, glm::vec2 direction) {
    // Listing the candidates also runs the layout, so it comes before the focused widget's bounds
    // are read.
    const std::vector<Placed> placed = PlacedCandidates(scene);
    Selectable* current = Current();
    Rect from;
    // From where the focused widget lies, a candidate or not (a key pressed already).
    if (!current || !current->IsActiveAndEnabled() || !BoundsOf(*current, from) || !OnCanvas(from))
        return Step(scene, 1);
    const glm::vec2 origin = from.Center();
    // The direction turned by a right angle, to measure how far a candidate lies off the line of
    // travel.
    const glm::vec2 across{-direction.y, direction.x};
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const Placed& p : placed) {
        if (p.widget == current)
            continue;
        const glm::vec2 offset = p.bounds.Center() - origin;
        const float along = offset.x * direction.x + offset.y * direction.y;
        // Past the focused widget's own edge that way: a neighbour in the same row or column.
        const float edge =
            std::abs(direction.x) * from.Size().x * 0.25f + std::abs(direction.y) * from.Size().y * 0.25f;
        // The threshold is a quarter of the widget's size: for one 200 wide and a direction of (1,
        // 0), a centre 50 pixels or less to the right is passed over.
        if (along <= edge)
            continue;
        const float aside = std::abs(offset.x * across.x + offset.y * across.y);
        // Distance aside counts double, so a widget straight ahead wins over a nearer one off the
        // line: 300 along and 0 aside scores 300, while 150 along and 100 aside scores 350. On a
        // tie the earlier in reading order stays.
        const float score = along + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = p.widget;
        }
    }
    // With nothing that way the focus stays put; unlike Step, this does not wrap round.
    if (best)
        Set(best);
    return Current();
}

// Goes through the pointer as a touch at the widget's centre instead of raising a click directly.
TouchResult Focus::Press() {
    Selectable* widget = Current();
    if (!widget)
        return {nullptr, nullptr, "nothing has the focus"};
    return Pointer::TouchCenterOf(widget->Owner());
}

bool Focus::RingShown() {
    return FocusState().ringShown;
}

void Focus::ShowRing(bool shown) {
    FocusState().ringShown = shown;
}

bool Focus::DrawnBounds(Rect& bounds) {
    const Selectable* widget = Current();
    return widget && BoundsOf(*widget, bounds);
}

// Makes four strips for each band, as children of the ring's object. Their order, top, bottom,
// left, right, must match the pieces in Place, which pairs them by index.
void FocusRing::Build(const Color& dark, const Color& light) {
    _dark = dark;
    _light = light;
    Scene& scene = Owner().GetScene();
    for (auto* band : {&_inner, &_outer}) {
        band->clear();
        for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
            Object& strip =
                scene.CreateObject(std::string(band == &_inner ? "RingInner" : "RingOuter") + side, &Owner());
            strip.AddComponent<RectTransform>();
            auto& image = strip.AddComponent<Image>();
            // The strips lie outside the widget, over whatever is next to it, and must not take
            // its touches.
            image.SetRaycastTarget(false);
            band->push_back(Weak<Image>(&image));
        }
    }
    // Hidden until Place finds a focus to show.
    Owner().SetActive(false);
}

Color FocusRing::Against(const Color& against) const {
    // A tie goes to the dark colour.
    return ContrastRatio(_dark, against) >= ContrastRatio(_light, against) ? _dark : _light;
}

// Keeps no bounds between calls, so the ring follows a widget that moved only when this runs
// again.
void FocusRing::Place() {
    Selectable* widget = Focus::Current();
    Rect bounds;
    // A widget that a lock covers for a while keeps its ring: the focus waits there.
    const bool show = Focus::RingShown() && widget && widget->IsActiveAndEnabled() &&
                      !widget->Owner().IsDestroying() && Focus::DrawnBounds(bounds) && OnCanvas(bounds);
    if (Owner().ActiveSelf() != show)
        Owner().SetActive(show);
    if (!show)
        return;
    auto* ring = GetComponent<RectTransform>();
    if (!ring)
        return;
    // Two bands, each WIDTH thick, surround the widget without covering it.
    const Rect outer{bounds.min - 2 * WIDTH, bounds.max + 2 * WIDTH};
    ring->Place({0.0f, 0.0f}, outer.Size(), outer.min);
    // The bands' colours, each by what it borders: the widget as drawn, and what lies round it.
    const AreaBackdrop inside = BackdropUnder(Owner(), bounds);
    // Only images holding the whole outer rect count, so a panel that ends at the widget's edge
    // does not. Both lookups stop at the ring's own object, which keeps its strips out of the
    // answer.
    const AreaBackdrop around = BackdropUnder(Owner(), outer);
    const Color innerColor = Against(inside.color);
    // Over the 3D view, whose colours are unknown here, the outer band is the other colour: one of
    // the two stands out against whatever the view shows.
    const Color outerColor =
        around.seesBackdrop ? (innerColor == _dark ? _light : _dark) : Against(around.color);
    // Top and bottom strips span the full width and the sides fit between them, so the corners are
    // not painted twice.
    const auto lay = [&](std::vector<Weak<Image>>& band, const Rect& edge, const Color& color) {
        const Rect pieces[4] = {
            {edge.min, {edge.max.x, edge.min.y + WIDTH}},
            {{edge.min.x, edge.max.y - WIDTH}, edge.max},
            {{edge.min.x, edge.min.y + WIDTH}, {edge.min.x + WIDTH, edge.max.y - WIDTH}},
            {{edge.max.x - WIDTH, edge.min.y + WIDTH}, {edge.max.x, edge.max.y - WIDTH}},
        };
        for (std::size_t i = 0; i < band.size() && i < 4; ++i)
            if (Image* image = band[i].Get()) {
                image->SetColor(color);
                // Positions are relative to the ring, whose corner is at outer.min: the inner
                // band's top strip lands at (WIDTH, WIDTH).
                image->GetComponent<RectTransform>()->Place({0.0f, 0.0f}, pieces[i].Size(),
                                                            pieces[i].min - outer.min);
            }
    };
    lay(_outer, outer, outerColor);
    lay(_inner, {bounds.min - WIDTH, bounds.max + WIDTH}, innerColor);
}

bool FocusRing::Shown() const {
    return Owner().ActiveSelf();
}

// The strips of a band share one colour, so the first answers for all; before Build, or once that
// strip is gone, the dark colour is returned.
Color FocusRing::InnerColor() const {
    const Image* image = _inner.empty() ? nullptr : _inner.front().Get();
    return image ? image->GetColor() : _dark;
}

Color FocusRing::OuterColor() const {
    const Image* image = _outer.empty() ? nullptr : _outer.front().Get();
    return image ? image->GetColor() : _dark;
}

}  // namespace engine::ui
