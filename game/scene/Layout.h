#pragma once
/// The design system the screens are built from, written once: where a UI object sits, the design
/// tokens (the palette by colour tag, and the theme: radii, outlines, shadows, the type scale,
/// spacing and the icons) and the builders every screen uses: placed objects, labels, cards and
/// sheets, the primary, secondary and icon buttons, icons, badges and progress bars. The numbers,
/// colours and pictures come from content (see LayoutFile.h); nothing here holds one of its own.

#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace tarvel::UI::UIutils {
class UITextPanel;
}

namespace tarvel::SceneSetup {

/// Where a UI object sits in its parent: both anchors at `anchor` (fractions of the parent),
/// `size` pixels big, its pivot `pivot` (fractions of itself) `position` pixels from the anchor.
struct Placement {
    glm::vec2 anchor{0.5f};
    glm::vec2 size{0.0f};
    glm::vec2 position{0.0f};
    glm::vec2 pivot{0.5f};
};

/// A placed object that shows one line of text.
struct TextPlacement {
    Placement place;
    float fontSize = 0;
};

/// Equal cells in rows, for a GridLayout.
struct GridCells {
    glm::vec2 cellSize{0.0f};
    glm::vec2 spacing{0.0f};
    int columns = 1;
};

/// The colours the screens are painted with, each read from Colors/Palette.json by its tag.
struct Palette {
    engine::ui::Color ink;           ///< "ink": text on light fills
    engine::ui::Color inverse;       ///< "inverse": text and marks on dark fills
    engine::ui::Color surface;       ///< "surface": cards, keys, open cells, chips, the bubble
    engine::ui::Color sunken;        ///< "sunken": frames inside cards, tiles, bar tracks
    engine::ui::Color board;         ///< "board": the sheet under the word and the keyboard
    engine::ui::Color cellClosed;    ///< "cellClosed": a letter cell not opened yet
    engine::ui::Color cellRevealed;  ///< "cellRevealed": under the red of a letter nobody found
    engine::ui::Color accent;        ///< "accent": primary buttons, badges, bar fills
    engine::ui::Color accentDeep;    ///< "accentDeep": the outline of secondary buttons and marks
    engine::ui::Color success;       ///< "success": the banner after a right letter
    engine::ui::Color danger;        ///< "danger": the banner after a wrong letter
    engine::ui::Color heart;         ///< "heart": a full heart
    engine::ui::Color heartEmpty;    ///< "heartEmpty": a lost heart
    engine::ui::Color disabled;      ///< "disabled": a button that cannot be pressed now
    engine::ui::Color locked;        ///< "locked": over a locked character's picture
    engine::ui::Color selectedTint;  ///< "selectedTint": over the selected character's picture
    engine::ui::Color overlay;       ///< "overlay": the keyboard's blocker
    engine::ui::Color shade;         ///< "shade": what dims the screens under a popup
    engine::ui::Color shadow;        ///< "shadow": the colour of every drop shadow
};

/// Font sizes by name ("title", "body", ...), canvas pixels: screens name a size of the scale.
using TypeScale = std::map<std::string, float>;

/// The pictures the screens show, paths below the content folder, each checked at load.
struct Icons {
    std::string heart;
    std::string heartEmpty;
    std::string lock;
    std::string check;
    std::string cross;  ///< the mark of a key that missed
    std::string search;
    std::string play;
    std::string home;
    std::string back;
    std::string next;
    std::string edit;
    std::string characters;
    std::string settings;
    std::string pause;
    std::string stats;
};

/// The shapes and sizes of the design, read from Screens/Theme.json.
struct Theme {
    struct Radii {
        float sheet = 0;   ///< a sheet along a screen's edge
        float card = 0;    ///< cards and popups
        float button = 0;  ///< primary and secondary buttons
        float key = 0;     ///< keyboard keys
        float cell = 0;    ///< letter cells
        float chip = 0;    ///< small backings of labels
        float tile = 0;    ///< character tiles
        float bar = 0;     ///< progress bars
    } radius;
    float buttonOutline = 0;             ///< a secondary button's outline, canvas pixels
    float selectedOutline = 0;           ///< the ring round the selected character
    float textOutline = 0;               ///< the outline of a label over the arena
    glm::vec2 raisedShadowOffset{0.0f};  ///< cards and popups
    float raisedShadowBlur = 0;
    glm::vec2 lowShadowOffset{0.0f};  ///< buttons, keys, tiles, the speech bubble
    float lowShadowBlur = 0;
    float padding = 0;  ///< between an edge and what lies inside it
    float gap = 0;      ///< between an icon and its label
    TypeScale type;
    Icons icons;
};

/// Everything the builders paint with.
struct Style {
    Palette palette;
    Theme theme;

    /// The shadows, in the palette's shadow colour.
    engine::ui::Shadow Raised() const;
    engine::ui::Shadow Low() const;
};

// Placed objects

/// A new UI object under `parent` (nullptr: the scene root), placed in it.
engine::Object& Panel(engine::Scene& scene, engine::Object* parent, const std::string& name,
                      const Placement& place);
/// A new UI object that fills its parent.
engine::Object& Filled(engine::Scene& scene, engine::Object* parent, const std::string& name);

// Plain pieces

/// An image of one colour; `catchesTouches` makes it a raycast target (an overlay or a button).
engine::ui::Image& AddImage(engine::Object& object, const engine::ui::Color& color, bool catchesTouches);
/// A rounded shape of one colour, with an optional shadow; takes no touches unless asked.
engine::ui::Image& AddShape(engine::Object& object, const engine::ui::Color& color, float radius,
                            const engine::ui::Shadow& shadow = {}, bool catchesTouches = false);
/// A bold text label, centred, wrapping at spaces.
engine::ui::Text& AddText(engine::Object& object, const std::u16string& text, float fontSize,
                          const engine::ui::Color& color);
/// AddText wrapped in a UITextPanel, in ink.
UI::UIutils::UITextPanel& AddTextPanel(engine::Object& object, const std::u16string& text, float fontSize,
                                       const Style& style);
/// Outlines a label that the arena shows through behind, so that it reads over the arena's light and
/// dark colours alike.
void OutlineOverArena(engine::ui::Text& text, const Style& style);
/// A picture (`sprite`, below the content folder) in its own shape, tinted by `color`, on `object`;
/// takes no touches.
engine::ui::Image& AddPicture(engine::Object& object, const std::string& sprite,
                              const engine::ui::Color& color);
/// The same picture on a new object `place`d in `parent`.
engine::ui::Image& AddIcon(engine::Scene& scene, engine::Object& parent, const std::string& name,
                           const Placement& place, const std::string& sprite, const engine::ui::Color& color);
/// A character's picture on `object`, in its own colours and shape; its sprite is set later.
engine::ui::Image& AddCharacterPicture(engine::Object& object);
/// The same picture filling `object` (inset by `inset`), on a new child.
engine::ui::Image& AddFilledIcon(engine::Scene& scene, engine::Object& object, const std::string& name,
                                 const std::string& sprite, const engine::ui::Color& color, float inset = 0);

// Surfaces

/// A card: the surface colour, rounded, raised on a soft shadow.
engine::ui::Image& AddCard(engine::Object& object, const Style& style, bool catchesTouches = false);
/// A sheet along an edge of the screen, of `color`, rounded. It casts no shadow: its edge against the
/// arena is enough, and a shadow under a shape this large costs its whole area.
engine::ui::Image& AddSheet(engine::Object& object, const engine::ui::Color& color, const Style& style);
/// A small rounded backing of `color` behind a label. No shadow: chips are many and small, and a
/// shadow would cost more than it shows.
engine::ui::Image& AddChip(engine::Object& object, const engine::ui::Color& color, const Style& style);

// Buttons (each a Button on `object` over its own rounded image, its label a child named "Label")

/// The screen's main action: the accent colour, ink label, an optional icon at its left.
engine::ui::Button& AddPrimaryButton(engine::Scene& scene, engine::Object& object,
                                     const std::u16string& label, float fontSize, const Style& style,
                                     const std::string& icon = "");
/// A second choice beside a primary one: the surface colour with an accent outline.
engine::ui::Button& AddSecondaryButton(engine::Scene& scene, engine::Object& object,
                                       const std::u16string& label, float fontSize, const Style& style,
                                       const std::string& icon = "");
/// A compact button: its icon, and a label beside it when one is given (else the icon centred).
engine::ui::Button& AddIconButton(engine::Scene& scene, engine::Object& object, const std::string& icon,
                                  const std::u16string& label, float fontSize, const Style& style);

// Data

/// A round of the accent colour with a number on it, on a new object; returns its text panel.
UI::UIutils::UITextPanel& AddBadge(engine::Scene& scene, engine::Object& parent, const std::string& name,
                                   const TextPlacement& place, const Style& style);
/// A progress bar on `object`: a rounded track, and its fill (a child named "Fill", cut from the
/// left by its fill amount), returned.
engine::ui::Image& AddProgressBar(engine::Scene& scene, engine::Object& object, const Style& style);

// Texts

/// The interface's text of `key` (Scriptable::Texts) in the language in force.
std::u16string Tr(std::string_view key);
/// Makes `text` show the interface's text of `key` and follow the interface language.
engine::ui::Text& Localize(engine::ui::Text& text, std::string_view key);
/// The same for the label of a button made by the builders above.
void LocalizeButton(engine::ui::Button& button, std::string_view key);

engine::Animator& AddAnimator(engine::Object& object,
                              std::shared_ptr<const engine::AnimatorController> controller);

}  // namespace tarvel::SceneSetup
