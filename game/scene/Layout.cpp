/*
 * Builds the pieces of the screens as scene objects with components, painted with the colours and
 * sizes of a Style. Small builders feed larger ones: an object is placed or stretched first, then
 * gets an image, a text or a button, and cards, badges and bars combine these with fixed choices
 * of colour, radius and shadow. No state is kept between calls; callers get references through
 * which they finish a piece. Buttons measure their object while they are built, so it needs its
 * RectTransform and its size before it is dressed. A label can be tied to a text key afterwards.
 */
#include "game/scene/Layout.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIText/UILocalizedText.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;

/// An icon takes this share of its button's height.
constexpr float ICON_SHARE = 0.48f;
/// Labels of buttons and badges may shrink to this share of their size before they overflow.
constexpr float SHRINK_SHARE = 0.7f;

// The object must already have a RectTransform, since the result of the lookup is used unchecked.
// The size is the one at the moment of the call.
glm::vec2 SizeOf(const Object& object) {
    return object.GetComponent<engine::ui::RectTransform>()->WorldRect().Size();
}

/// A child of `parent` spanning it but for `left` and `right` pixels at its sides.
Object& Between(engine::Scene& scene, Object& parent, const std::string& name, float left, float right) {
    Object& object = scene.CreateObject(name, &parent);
    auto& transform = object.AddComponent<engine::ui::RectTransform>();
    // With anchors at the parent's two corners the size delta is added to the parent's size, so a
    // negative width narrows the object. A parent 300 wide with left 70 and right 20 gives a child
    // 210 wide; the pivot on the left edge lets the position be simply `left`, so it spans 70 to
    // 280.
    transform.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    transform.SetPivot({0.0f, 0.5f});
    transform.SetSizeDelta({-(left + right), 0.0f});
    transform.SetAnchoredPosition({left, 0.0f});
    return object;
}

/// A button's image, its Button and its label (and icon): the icon in the left margin, the label in
/// the middle of what the margins leave on both sides, so that it stays centred on the button.
engine::ui::Button& DressButton(engine::Scene& scene, Object& object, const engine::ui::Color& fill,
                                const engine::ui::Color& ink, const std::u16string& label, float fontSize,
                                const Style& style, const std::string& icon) {
    // The shape is the button's raycast target; the icon added over it is not one.
    AddShape(object, fill, style.theme.radius.button, style.Low(), true);
    auto& button = object.AddComponent<engine::ui::Button>();
    // Icon and margins are worked out once from the current size, so a button resized later keeps
    // its old icon size and margins.
    const glm::vec2 size = SizeOf(object);
    const float iconSide = size.y * ICON_SHARE;
    float margin = style.theme.padding;
    if (!icon.empty()) {
        AddIcon(scene, object, "Icon",
                {{0.0f, 0.5f}, glm::vec2(iconSide), {style.theme.padding, 0.0f}, {0.0f, 0.5f}}, icon, ink);
        // The margin grows by the icon's room and is then used on both sides. With a height of
        // 100, a padding of 20 and a gap of 10, the icon is 48 wide and the margin 78, so a button
        // 400 wide leaves 244 for the label, centred. Without an icon the margin is just the
        // padding.
        margin += iconSide + style.theme.gap;
    }
    engine::ui::Text& text = AddText(Between(scene, object, "Label", margin, margin), label, fontSize, ink);
    text.SetSingleLine(true);
    // A long label shrinks before it overflows: at a font size of 40 it may go down to 28.
    text.SetBestFitMinSize(fontSize * SHRINK_SHARE);
    return button;
}

}  // namespace

engine::ui::Shadow Style::Raised() const {
    return {theme.raisedShadowOffset, theme.raisedShadowBlur, palette.shadow};
}

engine::ui::Shadow Style::Low() const {
    return {theme.lowShadowOffset, theme.lowShadowBlur, palette.shadow};
}

// Both anchors share one point, so the object keeps its pixel size whatever the size of its
// parent.
Object& Panel(engine::Scene& scene, Object* parent, const std::string& name, const Placement& place) {
    Object& object = scene.CreateObject(name, parent);
    auto& transform = object.AddComponent<engine::ui::RectTransform>();
    transform.Place(place.anchor, place.size, place.position);
    transform.SetPivot(place.pivot);
    return object;
}

Object& Filled(engine::Scene& scene, Object* parent, const std::string& name) {
    Object& object = scene.CreateObject(name, parent);
    object.AddComponent<engine::ui::RectTransform>().Stretch();
    return object;
}

// The one place where images are made: the other builders here come through it, so each of them
// decides explicitly or by default whether its image catches touches.
engine::ui::Image& AddImage(Object& object, const engine::ui::Color& color, bool catchesTouches) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(catchesTouches);
    return image;
}

engine::ui::Image& AddShape(Object& object, const engine::ui::Color& color, float radius,
                            const engine::ui::Shadow& shadow, bool catchesTouches) {
    auto& image = AddImage(object, color, catchesTouches);
    image.SetCornerRadius(radius);
    image.SetShadow(shadow);
    return image;
}

engine::ui::Text& AddText(Object& object, const std::u16string& text, float fontSize,
                          const engine::ui::Color& color) {
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetBold(true);  // the screens' one face
    return label;
}

UI::UIutils::UITextPanel& AddTextPanel(Object& object, const std::u16string& text, float fontSize,
                                       const Style& style) {
    auto& panel = object.AddComponent<UI::UIutils::UITextPanel>();
    // The panel keeps a reference to the label on its own object; callers such as AddBadge reach
    // the label through it.
    panel._text = AddText(object, text, fontSize, style.palette.ink);
    return panel;
}

void OutlineOverArena(engine::ui::Text& text, const Style& style) {
    text.SetOutline({style.theme.textOutline, style.palette.ink});
}

engine::ui::Image& AddPicture(Object& object, const std::string& sprite, const engine::ui::Color& color) {
    auto& image = AddImage(object, color, false);
    // The colour set by AddImage tints the sprite, which is how one icon file can serve in several
    // colours.
    image.SetSprite(sprite);
    image.SetPreserveAspect(true);
    return image;
}

engine::ui::Image& AddIcon(engine::Scene& scene, Object& parent, const std::string& name,
                           const Placement& place, const std::string& sprite,
                           const engine::ui::Color& color) {
    return AddPicture(Panel(scene, &parent, name, place), sprite, color);
}

engine::ui::Image& AddCharacterPicture(Object& object) {
    // White leaves the picture untinted.
    auto& image = AddImage(object, engine::ui::Color(1.0f), false);
    image.SetPreserveAspect(true);
    return image;
}

engine::ui::Image& AddFilledIcon(engine::Scene& scene, Object& object, const std::string& name,
                                 const std::string& sprite, const engine::ui::Color& color, float inset) {
    Object& child = scene.CreateObject(name, &object);
    child.AddComponent<engine::ui::RectTransform>().Stretch(inset);
    return AddPicture(child, sprite, color);
}

engine::ui::Image& AddCard(Object& object, const Style& style, bool catchesTouches) {
    return AddShape(object, style.palette.surface, style.theme.radius.card, style.Raised(), catchesTouches);
}

engine::ui::Image& AddSheet(Object& object, const engine::ui::Color& color, const Style& style) {
    return AddShape(object, color, style.theme.radius.sheet);
}

engine::ui::Image& AddChip(Object& object, const engine::ui::Color& color, const Style& style) {
    return AddShape(object, color, style.theme.radius.chip);
}

engine::ui::Button& AddPrimaryButton(engine::Scene& scene, Object& object, const std::u16string& label,
                                     float fontSize, const Style& style, const std::string& icon) {
    return DressButton(scene, object, style.palette.accent, style.palette.ink, label, fontSize, style, icon);
}

engine::ui::Button& AddSecondaryButton(engine::Scene& scene, Object& object, const std::u16string& label,
                                       float fontSize, const Style& style, const std::string& icon) {
    engine::ui::Button& button =
        DressButton(scene, object, style.palette.surface, style.palette.ink, label, fontSize, style, icon);
    // DressButton returns only the Button, so the image is fetched again. This finds the button's
    // own shape, because the icon's image sits on a child object.
    object.GetComponent<engine::ui::Image>()->SetOutline(
        {style.theme.buttonOutline, style.palette.accentDeep});
    return button;
}

engine::ui::Button& AddIconButton(engine::Scene& scene, Object& object, const std::string& icon,
                                  const std::u16string& label, float fontSize, const Style& style) {
    auto& image = AddShape(object, style.palette.surface, style.theme.radius.button, style.Low(), true);
    image.SetOutline({style.theme.buttonOutline, style.palette.accentDeep});
    auto& button = object.AddComponent<engine::ui::Button>();
    const glm::vec2 size = SizeOf(object);
    // The shorter side decides, so that the icon also fits a button that is taller than wide: 60
    // by 100 gives an icon of 28.8.
    const float iconSide = std::min(size.x, size.y) * ICON_SHARE;
    // Without a label no "Label" child is made, so LocalizeButton must not be called on such a
    // button.
    if (label.empty()) {
        AddIcon(scene, object, "Icon", {{0.5f, 0.5f}, glm::vec2(iconSide)}, icon, style.palette.ink);
        return button;
    }
    // The icon stands as far from the left edge as from the top and bottom. A button of 200 by 80
    // has an icon of 38.4 and an inset of 20.8; with a gap of 10 the label starts at 69.2 and ends
    // 20.8 before the right edge, which leaves it 110.
    const float inset = (size.y - iconSide) * 0.5f;
    AddIcon(scene, object, "Icon", {{0.0f, 0.5f}, glm::vec2(iconSide), {inset, 0.0f}, {0.0f, 0.5f}}, icon,
            style.palette.ink);
    const float left = inset + iconSide + style.theme.gap;
    engine::ui::Text& text =
        AddText(Between(scene, object, "Label", left, inset), label, fontSize, style.palette.ink);
    // Left alignment keeps the text next to its icon; centred, a short label would drift away from
    // it.
    text.SetAlignment(engine::ui::HorizontalAlignment::Left, engine::ui::VerticalAlignment::Middle);
    text.SetSingleLine(true);
    text.SetBestFitMinSize(fontSize * SHRINK_SHARE);
    return button;
}

UI::UIutils::UITextPanel& AddBadge(engine::Scene& scene, Object& parent, const std::string& name,
                                   const TextPlacement& place, const Style& style) {
    Object& badge = Panel(scene, &parent, name, place.place);
    // Round: the radius is clipped to half the shorter side.
    AddShape(badge, style.palette.accent, std::max(place.place.size.x, place.place.size.y));
    // The badge starts with an empty text, and the caller writes the number through the returned
    // panel. The font size set here is the largest the number gets; it shrinks to 0.7 of that to
    // stay on one line.
    UI::UIutils::UITextPanel& panel = AddTextPanel(badge, u"", place.fontSize, style);
    panel._text->SetSingleLine(true);
    panel._text->SetBestFitMinSize(place.fontSize * SHRINK_SHARE);
    return panel;
}

engine::ui::Image& AddProgressBar(engine::Scene& scene, Object& object, const Style& style) {
    AddShape(object, style.palette.sunken, style.theme.radius.bar);
    // The track is painted on the object itself and the fill on a child over its whole area. The
    // fill is returned, not the track, because it is the part that changes with progress.
    return AddShape(Filled(scene, &object, "Fill"), style.palette.accent, style.theme.radius.bar);
}

std::u16string Tr(std::string_view key) {
    return Scriptable::Texts::Get(key);
}

engine::ui::Text& Localize(engine::ui::Text& text, std::string_view key) {
    // The text is set at once, so the label is right before the component beside it has done
    // anything.
    text.SetText(Tr(key));
    auto& localized = text.Owner().AddComponent<UI::UIText::UILocalizedText>();
    localized._text = text;
    // The key is copied into a string of its own, since the view may point at characters that do
    // not outlive this call.
    localized._key = std::string(key);
    return text;
}

void LocalizeButton(engine::ui::Button& button, std::string_view key) {
    // Relies on the child name "Label" that DressButton and AddIconButton give; renaming it there
    // breaks this lookup, whose result is not checked.
    Localize(*button.Owner().FindChild("Label")->GetComponent<engine::ui::Text>(), key);
}

engine::Animator& AddAnimator(Object& object, std::shared_ptr<const engine::AnimatorController> controller) {
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(std::move(controller));
    return animator;
}

}  // namespace tarvel::SceneSetup
