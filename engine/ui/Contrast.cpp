/*
 * Works out what colour lies behind a label or an area by replaying the canvas's drawing order,
 * and measures how well two colours stand apart. A recursive walk from the root carries the rect,
 * pose and group alpha down and collects the plain-coloured images that hold the whole target,
 * stopping at the label or object asked about. The callers then blend those layers bottom to top
 * over the given backdrop. Contrast is taken between colours flattened to opaque first, because
 * luminance ignores alpha.
 */
#include "engine/ui/Contrast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

double Linear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Color Opaque(const Color& color, const Color& backdrop) {
    Color composited = Composite(color, {backdrop.r, backdrop.g, backdrop.b, 1.0f});
    composited.a = 1.0f;
    return composited;
}

/// An image behind the label: its colour as drawn and whether it covers what lies under it.
struct Layer {
    const Graphic* graphic;
    Color color;
};

/// Walks the canvas in drawing order up to the label, keeping the images whose drawn rect holds
/// `target` (the label's). True once the label is reached.
/// `stop`: the component (a label), or the object, that the walk ends at.
bool Walk(const Object& object, const void* stop, const Rect& target, const Rect& parentRect,
          const CanvasTransform& parentPose, float parentAlpha, std::vector<Layer>& layers) {
    // Checked before the active test, so an inactive object can still end the walk.
    if (&object == stop)
        return true;
    if (!object.ActiveSelf() || object.IsDestroying())
        return false;
    // An object without a RectTransform passes its parent's rect and pose on to its children
    // unchanged.
    Rect rect = parentRect;
    CanvasTransform pose = parentPose;
    float alpha = parentAlpha;
    const auto* transform = object.GetComponent<RectTransform>();
    if (transform) {
        rect = transform->RectIn(parentRect);
        pose = parentPose.Then(LocalPose(object, *transform, rect));
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha *= group->Alpha();
    // Components go in order, so an image on the label's own object counts only when it comes
    // before the label.
    for (const auto& component : object.Components()) {
        if (component.get() == stop)
            return true;
        const auto* image = dynamic_cast<const Image*>(component.get());
        if (!transform || !image || !image->Enabled() || !image->Sprite().empty())
            continue;
        Rect drawn = rect;
        // A horizontal fill is cut from the left: a rect from x 100 to 300 filled to 0.25 is drawn
        // to x 150. A partial fill of another method is left out.
        if (image->FillAmount() < 1) {
            if (image->GetFillMethod() != FillMethod::Horizontal)
                continue;
            drawn.max.x = drawn.min.x + drawn.Size().x * image->FillAmount();
        }
        Color color = image->GetColor();
        color.a *= alpha;
        // An image that covers just part of the target adds nothing.
        if (color.a > 0 && pose.Bounds(drawn).Contains(target))
            layers.push_back({image, color});
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (Walk(object.Child(i), stop, target, rect, pose, alpha, layers))
            return true;
    return false;
}

}  // namespace

double RelativeLuminance(const Color& color) {
    return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}

Color Composite(const Color& top, const Color& bottom) {
    const float alpha = top.a + bottom.a * (1 - top.a);
    if (alpha <= 0)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 rgb = (glm::vec3(top) * top.a + glm::vec3(bottom) * bottom.a * (1 - top.a)) / alpha;
    return {rgb, alpha};
}

double ContrastRatio(const Color& foreground, const Color& background, const Color& backdrop) {
    // The background is flattened first because the foreground is blended over the result. White
    // and black then give (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1, whichever is in
    // front.
    const Color behind = Opaque(background, backdrop);
    const Color front = Opaque(foreground, behind);
    const double a = RelativeLuminance(front);
    const double b = RelativeLuminance(behind);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TextBackdrop BackdropOf(const Text& text, const Color& backdrop) {
    TextBackdrop result;
    result.color = {backdrop.r, backdrop.g, backdrop.b, 1.0f};
    result.text = text.GetColor();
    result.text.a *= GroupAlphaOf(text.Owner());
    const Object* root = &text.Owner();
    while (root->Parent()) root = root->Parent();
    const auto* transform = text.GetComponent<RectTransform>();
    // Without a rect or a canvas at the root there is nothing to walk: the answer stays the plain
    // backdrop, with seesBackdrop true and no graphic.
    if (!transform || !root->GetComponent<Canvas>())
        return result;
    // A hair inside the label's rect: a child spanning its parent's rect may reach past it by a
    // rounding error (min + (max - min) need not be max).
    const Rect bounds = CanvasTransformOf(text.Owner()).Bounds(transform->WorldRect());
    const Rect target{bounds.min + 0.01f, bounds.max - 0.01f};
    std::vector<Layer> layers;
    Walk(*root, &text, target, {{0.0f, 0.0f}, Canvas::DEFAULT_SIZE}, {}, 1.0f, layers);
    for (const Layer& layer : layers) {
        result.color = Composite(layer.color, result.color);
        // One layer of alpha 0.999 or more settles this for good; several translucent ones never
        // add up to opaque here.
        result.seesBackdrop = result.seesBackdrop && layer.color.a < 0.999f;
    }
    result.color.a = 1.0f;
    // The walk collects in drawing order, so the last layer is the nearest to the label.
    if (!layers.empty())
        result.graphic = layers.back().graphic;
    return result;
}

}  // namespace engine::ui

namespace engine::ui {

AreaBackdrop BackdropUnder(const Object& upTo, const Rect& area, const Color& backdrop) {
    AreaBackdrop result;
    result.color = {backdrop.r, backdrop.g, backdrop.b, 1.0f};
    const Object* root = &upTo;
    while (root->Parent()) root = root->Parent();
    if (!root->GetComponent<Canvas>())
        return result;
    const Rect target{area.min + 0.01f, area.max - 0.01f};
    std::vector<Layer> layers;
    // The walk stops at the object itself, so neither its own images nor its children's count.
    Walk(*root, &upTo, target, {{0.0f, 0.0f}, Canvas::DEFAULT_SIZE}, {}, 1.0f, layers);
    for (const Layer& layer : layers) {
        result.color = Composite(layer.color, result.color);
        result.seesBackdrop = result.seesBackdrop && layer.color.a < 0.999f;
    }
    result.color.a = 1.0f;
    return result;
}

}  // namespace engine::ui
