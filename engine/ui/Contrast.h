#pragma once
/// Colour contrast as WCAG 2 measures it, for checks that every label can be read: the relative
/// luminance of an sRGB colour, the contrast ratio of two colours (1 to 21), and what a label is
/// drawn over on its canvas.

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Text;

/// WCAG 2's relative luminance of the colour's red, green and blue (sRGB, 0..1); alpha is ignored.
double RelativeLuminance(const Color& color);
/// `top` over `bottom` by its alpha (straight alpha); the result's alpha is what both cover.
Color Composite(const Color& top, const Color& bottom);
/// The contrast ratio, 1 to 21, of `foreground` drawn over `background`, which is itself drawn over
/// the opaque `backdrop`: both are composited by their alpha first.
double ContrastRatio(const Color& foreground, const Color& background,
                     const Color& backdrop = {0.0f, 0.0f, 0.0f, 1.0f});

/// What a label is drawn over, as the UI pass draws the canvas now.
struct TextBackdrop {
    /// The nearest image drawn before the label whose drawn rect holds the label's drawn rect; nullptr
    /// when there is none. Images showing a sprite do not count (their colour is the picture's).
    const Graphic* graphic = nullptr;
    /// Those images composited in drawing order over the canvas's backdrop colour (as given): the
    /// colour right behind the label. Group alphas count.
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    /// The label's own colour, group alphas counted.
    Color text{0.0f, 0.0f, 0.0f, 1.0f};
    /// True when no opaque image lies behind the label, so that the canvas's backdrop shows through:
    /// over the 3D arena its colours are unknown, and the label needs a backing panel or an outline.
    bool seesBackdrop = true;
};

/// What an area of the canvas shows, as far as the images drawn before an object go.
struct AreaBackdrop {
    /// The images drawn before the object whose drawn rect holds the area, composited in drawing
    /// order over the backdrop colour given.
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    /// True when no opaque image covers the area, so that the canvas's backdrop shows through.
    bool seesBackdrop = true;
};

/// What `area` (canvas pixels) shows on the canvas of `upTo`, drawn up to `upTo` and not including
/// it (`backdrop`: the colour the canvas shows where no image covers it). The same rules as
/// BackdropOf.
AreaBackdrop BackdropUnder(const Object& upTo, const Rect& area,
                           const Color& backdrop = {0.0f, 0.0f, 0.0f, 1.0f});

/// What `text` is drawn over (`backdrop`: the colour the canvas shows where no image covers it).
/// Inactive objects and disabled images draw nothing and do not count.
TextBackdrop BackdropOf(const Text& text, const Color& backdrop = {0.0f, 0.0f, 0.0f, 1.0f});

}  // namespace engine::ui
