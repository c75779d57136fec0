#pragma once
/// The pieces that the screens are built from: where a UI object sits, the colours of the scene by
/// tag, and helpers that add a placed object, an image, a text, a button or an animator. The numbers
/// and colours come from content (see LayoutFile.h); nothing here holds a layout number of its own.

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Button;
class Image;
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

/// The colours the screens are painted with, each read from content by its tag.
struct Palette {
    engine::ui::Color ink;         ///< "ink": texts, closed cells
    engine::ui::Color panel;       ///< "panel": keys, open cells, the speech bubble
    engine::ui::Color accent;      ///< "accent": buttons, the result banner
    engine::ui::Color heart;       ///< "heart": a full heart
    engine::ui::Color heartEmpty;  ///< "heartEmpty": a lost heart
    engine::ui::Color overlay;     ///< "overlay": the keyboard's blocker
    engine::ui::Color shade;       ///< "shade": what dims the screen under a popup
    engine::ui::Color barTrack;    ///< "barTrack": the empty part of a progress bar
    engine::ui::Color barFill;     ///< "barFill": the filled part of a progress bar
};

/// A new UI object under `parent` (nullptr: the scene root), placed in it.
engine::Object& Panel(engine::Scene& scene, engine::Object* parent, const std::string& name,
                      const Placement& place);
/// A new UI object that fills its parent.
engine::Object& Filled(engine::Scene& scene, engine::Object* parent, const std::string& name);

/// An image of one colour; `catchesTouches` makes it a raycast target (an overlay or a button).
engine::ui::Image& AddImage(engine::Object& object, const engine::ui::Color& color, bool catchesTouches);
engine::ui::Text& AddText(engine::Object& object, const std::u16string& text, float fontSize,
                          const engine::ui::Color& color);
/// A text label wrapped in a UITextPanel, in ink.
UI::UIutils::UITextPanel& AddTextPanel(engine::Object& object, const std::u16string& text, float fontSize,
                                       const Palette& palette);
/// An accent-coloured button on `object` with a centred label in ink.
engine::ui::Button& AddButton(engine::Scene& scene, engine::Object& object, const std::u16string& label,
                              float fontSize, const Palette& palette);
engine::Animator& AddAnimator(engine::Object& object,
                              std::shared_ptr<const engine::AnimatorController> controller);

}  // namespace tarvel::SceneSetup
