#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <glm/matrix.hpp>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/LabelCut.h"
#include "engine/render/UiSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace engine::render {
namespace {

/// A held button: drawn this much smaller about its centre, its own graphics this much darker.
constexpr float HELD_SCALE = 0.95f;
constexpr float HELD_SHADE = 0.85f;
/// Shown pixels a shape's middle must cover to be drawn flat, apart from the ring along its edge:
/// more triangles cost a software rasteriser too.
constexpr float LARGE_MIDDLE = 4096;
/// The caret: on for half of each period, and steadily for a moment after every edit.
constexpr double CARET_PERIOD = 1.0;

/// White space that ends a wrapped line and takes no room there.
bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\n' || unit == u'\r' || unit == u'\t' || unit == u'\u3000';
}

}  // namespace

void UiBatch::Build(Scene& scene, float pixelsPerCanvasPixel) {
    _scale = pixelsPerCanvasPixel > 0 ? pixelsPerCanvasPixel : 1.0f;
    ++_build;
    const std::uint64_t sprites = _sprites ? _sprites->Generation() : 0;
    if (!BuildOnce(scene)) {
        if (_atlasFull)
            _atlas.Clear();
        if (_spritesFull && _sprites)
            _sprites->Clear();
        BuildOnce(scene);
    } else if (_sprites && _sprites->Generation() != sprites) {
        BuildOnce(scene);  // the sprites' image grew: what was found before it moved
    }
    Gather();
    // Labels not drawn this frame are gone, hidden or changed beyond recognition.
    std::erase_if(_layouts, [this](const auto& entry) { return entry.second.builtIn != _build; });
}

bool UiBatch::BuildOnce(Scene& scene) {
    _drawn.clear();
    _units.clear();
    _atlasFull = _spritesFull = false;
    // Every canvas starts from the same default rect, with no transform and full alpha, whatever
    // the screen's size. Only roots that hold a Canvas are entered.
    const Frame screen{{{0.0f, 0.0f}, ui::Canvas::DEFAULT_SIZE}, {}, 1.0f};
    for (const Object* root : scene.Roots())
        if (root->GetComponent<ui::Canvas>())
            Walk(*root, screen);
    return !_atlasFull && !_spritesFull;
}

void UiBatch::Gather() {
    // A unit goes after every earlier one it overlaps, one step deeper when their kinds differ;
    // units that overlap nothing between them may then change places, and each depth draws its
    // kinds in one call each.
    const auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
        // The comparisons are strict, so neighbours that merely share an edge do not overlap and
        // may still be reordered.
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    // Two buttons side by side, each a shape under a label, come in as shape, glyphs, shape,
    // glyphs. Each label overlaps only its own shape, so the depths are 0, 1, 0, 1, and sorting
    // gives both shapes and then both labels: two draws instead of four. The cost grows with the
    // square of the number of units.
    for (std::size_t i = 0; i < _units.size(); ++i) {
        Unit& unit = _units[i];
        unit.depth = 0;
        for (std::size_t j = 0; j < i; ++j)
            if (overlap(_units[j].bounds, unit.bounds))
                unit.depth = std::max(unit.depth, _units[j].depth + (_units[j].kind != unit.kind ? 1 : 0));
    }
    std::vector<std::size_t> order(_units.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // An overlapping unit of the same kind can have the same depth as the one it covers. Only the
    // stable sort keeps those two in paint order.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Unit& x = _units[a];
        const Unit& y = _units[b];
        return x.depth != y.depth ? x.depth < y.depth : x.kind < y.kind;
    });
    _vertices.clear();
    _vertices.reserve(_drawn.size());
    _draws.clear();
    _pieces.clear();
    for (const std::size_t index : order) {
        const Unit& unit = _units[index];
        // A draw goes on across depths when one depth ends with the kind the next begins with.
        if (_draws.empty() || _draws.back().kind != unit.kind)
            _draws.push_back({unit.kind, _vertices.size(), 0});
        // The start is read before the unit's vertices are appended, so it is the unit's place in
        // the sorted buffer, not in `_drawn`.
        _pieces.push_back({unit.kind, _vertices.size(), unit.count, unit.bounds});
        _vertices.insert(_vertices.end(), _drawn.begin() + static_cast<std::ptrdiff_t>(unit.first),
                         _drawn.begin() + static_cast<std::ptrdiff_t>(unit.first + unit.count));
        _draws.back().count += unit.count;
    }
}

// Depth first, an object's own graphics before its children, so that children paint over their
// parents and later siblings over earlier ones. An inactive object takes its whole subtree with
// it.
void UiBatch::Walk(const Object& object, const Frame& parent) {
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    Frame frame = parent;
    if (const auto* group = object.GetComponent<ui::CanvasGroup>(); group && group->Enabled()) {
        // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 shows its graphics
        // at 0.25. A disabled group changes nothing.
        frame.alpha *= group->Alpha();
        if (frame.alpha <= 0)
            return;  // nothing below shows
    }
    // An object without a RectTransform draws nothing itself, but its children are still walked,
    // laid out in the rect it was given.
    if (const auto* transform = object.GetComponent<ui::RectTransform>()) {
        // The rect is laid out as if nothing were scaled or turned; scale and rotation gather in
        // the pose alone, which is applied to finished corners. A moving pose therefore never
        // changes the layout below it.
        frame.rect = transform->RectIn(parent.rect);
        frame.pose = parent.pose.Then(ui::LocalPose(object, *transform, frame.rect));
        const auto* button = object.GetComponent<ui::Button>();
        const bool held = button && button->IsHeld() && button->IsActiveAndEnabled();
        if (held)
            frame.pose =
                frame.pose.Then(ui::CanvasTransform::About(frame.rect.Center(), glm::vec2(HELD_SCALE), 0.0f));
        // The shade stays with this object's graphics, while the smaller pose is in `frame` and so
        // reaches the children too.
        const float shade = held ? HELD_SHADE : 1.0f;
        for (const auto& component : object.Components()) {
            if (!component->Enabled())
                continue;
            // The number only has to differ from the previous graphic's, so components that draw
            // nothing may use one up.
            ++_graphic;
            if (const auto* image = dynamic_cast<const ui::Image*>(component.get())) {
                glm::vec4 color = image->GetColor();
                AddImage(*image, frame, {glm::vec3(color) * shade, color.a * frame.alpha});
            } else if (const auto* text = dynamic_cast<const ui::Text*>(component.get())) {
                glm::vec4 color = text->GetColor();
                AddText(*text, frame, {glm::vec3(color) * shade, color.a * frame.alpha});
            }
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Walk(object.Child(i), frame);
}

void UiBatch::AddTriangle(const ui::CanvasTransform& pose, const glm::vec2 (&points)[3],
                          const glm::vec2 (&uvs)[3], const UiVertex& style) {
    const int kind = static_cast<int>(style.style.y);
    // A unit is a contiguous run in `_drawn`, and Gather moves it whole. A graphic that changes
    // kind midway, such as a shape's ring followed by its flat middle, therefore becomes two
    // units, and the second is ordered by its own overlaps.
    if (_units.empty() || _units.back().graphic != _graphic || _units.back().kind != kind) {
        Unit unit;
        unit.kind = kind;
        unit.graphic = _graphic;
        unit.first = _drawn.size();
        _units.push_back(unit);
    }
    Unit& unit = _units.back();
    for (int i = 0; i < 3; ++i) {
        UiVertex vertex = style;
        vertex.position = pose.Apply(points[i]);
        vertex.uv = uvs[i];
        // The bounds are taken after the pose, so they enclose a turned or scaled graphic where it
        // really lands, which Gather's overlap test relies on.
        unit.bounds.min = glm::min(unit.bounds.min, vertex.position);
        unit.bounds.max = glm::max(unit.bounds.max, vertex.position);
        _drawn.push_back(vertex);
    }
    unit.count += 3;
}

void UiBatch::AddQuad(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                      glm::vec2 uvMax, const UiVertex& style) {
    // An empty or inverted quad adds nothing; a fill amount of 0 on a plain image ends here.
    if (max.x <= min.x || max.y <= min.y)
        return;
    const glm::vec2 topRight{max.x, min.y};
    const glm::vec2 bottomLeft{min.x, max.y};
    AddTriangle(pose, {min, topRight, bottomLeft}, {uvMin, {uvMax.x, uvMin.y}, {uvMin.x, uvMax.y}}, style);
    AddTriangle(pose, {topRight, max, bottomLeft}, {{uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}}, style);
}

// Draws the part of a rect swept clockwise from twelve o'clock, as a fan of triangles around its
// centre. A full sector is a plain quad, two triangles instead of a fan.
void UiBatch::AddSector(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                        glm::vec2 uvMax, float fill, const UiVertex& style) {
    if (fill >= 1) {
        AddQuad(pose, min, max, uvMin, uvMax, style);
        return;
    }
    if (fill <= 0 || max.x <= min.x || max.y <= min.y)
        return;
    constexpr float TURN = 6.28318530718f;
    const glm::vec2 center = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    // How far round from twelve o'clock, clockwise, a point lies (y grows down), 0..1.
    const auto turnOf = [&](glm::vec2 p) {
        // With x first and y turned up, the angle starts at the top: a point straight right gives
        // 0.25, and one straight left gives -0.25, which wraps to 0.75.
        const float turn = std::atan2(p.x - center.x, center.y - p.y) / TURN;
        return turn < 0 ? turn + 1 : turn;
    };
    // The sector's outline: the centre, the top middle, the corners it passes, where it ends.
    glm::vec2 points[7];
    int count = 0;
    points[count++] = center;
    points[count++] = {center.x, min.y};
    // The corners are tried in clockwise order, so the first one beyond the fill ends the search.
    // In a square they lie at 0.125, 0.375, 0.625 and 0.875: a fill of 0.5 passes two and ends at
    // the bottom middle, making five points and three triangles. With all four passed, the seven
    // places are just enough.
    for (const glm::vec2 corner : {glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y), min}) {
        if (turnOf(corner) >= fill)
            break;
        points[count++] = corner;
    }
    const glm::vec2 direction{std::sin(fill * TURN), -std::cos(fill * TURN)};
    // The ray from the centre leaves the rect through whichever side it meets first, hence the
    // smaller of the two distances. The huge value stands in for a side that an axis-parallel ray
    // never meets.
    const float reach = std::min(direction.x != 0 ? half.x / std::abs(direction.x) : 1e30f,
                                 direction.y != 0 ? half.y / std::abs(direction.y) : 1e30f);
    points[count++] = center + direction * reach;
    // Each point keeps the coordinates it would have in the full rect, so the fill cuts the
    // picture and does not squeeze it.
    const auto uvOf = [&](glm::vec2 p) { return uvMin + (p - min) / (max - min) * (uvMax - uvMin); };
    for (int i = 1; i + 1 < count; ++i)
        AddTriangle(pose, {center, points[i], points[i + 1]},
                    {uvOf(center), uvOf(points[i]), uvOf(points[i + 1])}, style);
}

void UiBatch::AddRect(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, const glm::vec4& color) {
    if (color.a <= 0)
        return;
    UiVertex style{};
    style.color = color;
    // Drawn as a glyph whose corners all sample the atlas's solid spot, so a flat rectangle shares
    // its kind, and often its draw call, with text.
    style.style = {0.0f, UiVertex::GLYPH, 0.0f};
    AddQuad(pose, min, max, _atlas.SolidUv(), _atlas.SolidUv(), style);
}

void UiBatch::AddImage(const ui::Image& image, const Frame& frame, glm::vec4 color) {
    if (color.a <= 0)
        return;
    // A sprite takes precedence over the shape: corners, outline and shadow are then not drawn.
    // Without a sprite store, an image that names a sprite is drawn as if it named none.
    if (!image.Sprite().empty() && _sprites) {
        AddSprite(image, frame, color);
        return;
    }
    const ui::Rect& rect = frame.rect;
    const bool plain =
        image.CornerRadius() <= 0 && image.GetOutline().width <= 0 && image.GetShadow().color.a <= 0;
    if (!plain) {
        AddShape(image, frame, color);
        return;
    }
    UiVertex style{};
    style.color = color;
    style.style = {0.0f, UiVertex::GLYPH, 0.0f};
    const glm::vec2 solid = _atlas.SolidUv();
    // A linear fill keeps the left part: a rect 200 wide at 0.25 is drawn 50 wide.
    if (image.GetFillMethod() == ui::FillMethod::Radial)
        AddSector(frame.pose, rect.min, rect.max, solid, solid, image.FillAmount(), style);
    else
        AddQuad(frame.pose, rect.min, {rect.min.x + rect.Size().x * image.FillAmount(), rect.max.y}, solid,
                solid, style);
}

// Four strips around `inner`: the top and bottom ones span the full width, the side ones only the
// height between them. They must not overlap, or a translucent colour would be blended twice at
// the corners. The coordinates are offsets from the shape's centre, as for a whole shape quad.
void UiBatch::AddRing(const ui::CanvasTransform& pose, glm::vec2 min, glm::vec2 max, const ui::Rect& inner,
                      glm::vec2 center, const UiVertex& style) {
    const auto strip = [&](glm::vec2 from, glm::vec2 to) {
        AddQuad(pose, from, to, from - center, to - center, style);
    };
    strip(min, {max.x, inner.min.y});
    strip({min.x, inner.max.y}, max);
    strip({min.x, inner.min.y}, {inner.min.x, inner.max.y});
    strip({inner.max.x, inner.min.y}, {max.x, inner.max.y});
}

void UiBatch::AddShape(const ui::Image& image, const Frame& frame, const glm::vec4& color) {
    const ui::Rect& rect = frame.rect;
    const glm::vec2 half = rect.Size() * 0.5f;
    if (half.x <= 0 || half.y <= 0)
        return;
    const glm::vec2 center = rect.Center();
    // Limited to half the shorter side: a rect of 200 by 60 with a radius of 50 gets 30, and its
    // short ends become half circles.
    const float radius = std::min({image.CornerRadius(), half.x, half.y});
    // A shown pixel in the shape's own units: the width of its smooth edge, which reaches that far
    // beyond its rect.
    const float edge =
        1.0f / _scale / std::sqrt(std::max(std::abs(glm::determinant(frame.pose.linear)), 1e-12f));
    const float fill = image.FillAmount();
    const bool radial = image.GetFillMethod() == ui::FillMethod::Radial && fill < 1;
    const ui::Outline& outline = image.GetOutline();
    const float outlineWidth = std::max(outline.width, 0.0f);
    // Where the whole shape is surely its fill colour, inside its corners and its outline: drawn
    // flat, so that only the ring along its edge needs the distance worked out per pixel.
    const float inset = std::max(radius, outlineWidth) + 2 * edge;
    // With a radius of 20, an outline of 4 and an edge of 1, the inset is 22. A rect of 200 by 100
    // then leaves 156 by 56, which at a scale of 1 is 8736 shown pixels, enough to be drawn flat.
    const ui::Rect inner{rect.min + inset, rect.max - inset};
    const glm::vec2 middle = inner.Size() * _scale;
    // Both sides are tested for being positive because two negative ones have a positive product:
    // a rect of 10 by 10 with an inset of 40 gives -70 by -70, or 4900. A partial fill is kept
    // out, since ring and middle are drawn whole.
    const bool flatMiddle = fill >= 1 && middle.x > 0 && middle.y > 0 && middle.x * middle.y >= LARGE_MIDDLE;

    const ui::Shadow& shadow = image.GetShadow();
    if (shadow.color.a > 0) {
        UiVertex style{};
        // The shadow fades with the image's final alpha, its own as well as its groups'.
        style.color = {glm::vec3(shadow.color), shadow.color.a * color.a};
        style.outline = style.color;
        const float blur = std::max(shadow.blur, 0.0f);
        style.shape = {half, radius, blur};
        style.style = {0.0f, UiVertex::SHAPE, edge};
        // The coordinates are measured from the shadow's own, shifted centre, and the quad grows
        // by blur and edge on each side so that the soft border is not cut off. Added before the
        // shape, the shadow lies beneath it; a radial fill cuts it too, a linear one leaves it
        // whole.
        const glm::vec2 at = center + shadow.offset;
        const glm::vec2 min = at - half - glm::vec2(blur + edge);
        const glm::vec2 max = at + half + glm::vec2(blur + edge);
        AddSector(frame.pose, min, max, min - at, max - at, radial ? fill : 1.0f, style);
    }
    UiVertex style{};
    style.color = color;
    style.outline = color;
    style.shape = {half, radius, 0.0f};
    style.style = {0.0f, UiVertex::SHAPE, edge};
    if (outlineWidth > 0) {
        // The outline fades with the image: the alpha the image's own colour lost on the way.
        const float fade = color.a / std::max(image.GetColor().a, 1e-6f);
        // Only the groups' fading reaches the outline: an image of alpha 0.5 in a group of 0.5
        // arrives with 0.25, so the fade is 0.25 / 0.5 = 0.5. The shade of a held button does not
        // reach it.
        style.outline = {glm::vec3(outline.color), outline.color.a * fade};
        style.style.x = outlineWidth;
    }
    // Grown by one edge width, so that there are pixels to carry the outer part of the smooth
    // border.
    glm::vec2 min = rect.min - edge;
    glm::vec2 max = rect.max + edge;
    if (radial) {
        AddSector(frame.pose, min, max, min - center, max - center, fill, style);
        return;
    }
    if (fill < 1)
        max.x = rect.min.x + rect.Size().x * fill;
    if (!flatMiddle) {
        AddQuad(frame.pose, min, max, min - center, max - center, style);
        return;
    }
    // The ring's inner border and the flat middle meet exactly at `inner`, leaving neither a gap
    // nor an overlap.
    AddRing(frame.pose, min, max, inner, center, style);
    AddRect(frame.pose, inner.min, inner.max, color);
}

void UiBatch::AddSprite(const ui::Image& image, const Frame& frame, const glm::vec4& color) {
    const std::optional<glm::vec2> natural = _sprites->NaturalSize(image.Sprite());
    if (!natural)
        return;
    ui::Rect area = frame.rect;
    if (image.PreserveAspect()) {
        const glm::vec2 size = area.Size();
        // The smaller ratio makes the whole picture fit: one of 100 by 50 in a rect of 200 by 200
        // is enlarged by 2 to 200 by 100, and centring leaves 50 free above and below.
        const float fit = std::min(size.x / natural->x, size.y / natural->y);
        const glm::vec2 shown = *natural * fit;
        area.min += (size - shown) * 0.5f;
        area.max = area.min + shown;
    }
    // Rasterised at its size at rest, on whole shown pixels; scale and rotation move that raster.
    const glm::ivec2 pixels = glm::max(glm::ivec2(glm::round(area.Size() * _scale)), glm::ivec2(1));
    if (area.Size().x <= 0 || area.Size().y <= 0)
        return;
    const UiSprites::Found found = _sprites->Find(image.Sprite(), pixels);
    // Noted even though the walk goes on, so that Build clears the sprites and tries again.
    if (found.full)
        _spritesFull = true;
    if (!found.sprite)
        return;
    // Snapped so that, at rest, one texel of the raster falls on one shown pixel. At a scale of
    // 0.4, a left side at 101 becomes 40.4, rounds to 40 and returns as 100. The far corner is
    // counted from the snapped one by whole pixels; rounding it by itself could stretch the raster
    // by one.
    const glm::vec2 min = glm::round(area.min * _scale) / _scale;
    const glm::vec2 max = min + glm::vec2(pixels) / _scale;
    UiVertex style{};
    style.color = color;
    style.style = {0.0f, UiVertex::SPRITE, 0.0f};
    if (image.GetFillMethod() == ui::FillMethod::Radial) {
        AddSector(frame.pose, min, max, found.sprite->uvMin, found.sprite->uvMax, image.FillAmount(), style);
        return;
    }
    glm::vec2 cutMax = max;
    glm::vec2 uvMax = found.sprite->uvMax;
    if (image.FillAmount() < 1) {
        // Position and texture coordinate are cut by the same fraction, so the rest of the picture
        // is hidden, not squeezed.
        cutMax.x = min.x + (max.x - min.x) * image.FillAmount();
        uvMax.x =
            found.sprite->uvMin.x + (found.sprite->uvMax.x - found.sprite->uvMin.x) * image.FillAmount();
    }
    AddQuad(frame.pose, min, cutMax, found.sprite->uvMin, uvMax, style);
}

float UiBatch::Advance(char32_t codepoint, int pixelSize, bool bold) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(bold) << 53) | (static_cast<std::uint64_t>(pixelSize) << 21) | codepoint;
    if (const auto found = _advances.find(key); found != _advances.end())
        return found->second;
    Shaper& shaper = _atlas.GetShaper(bold);
    const float advance = shaper.FontFor(codepoint).Advance(codepoint, pixelSize);
    _advances.emplace(key, advance);
    return advance;
}

bool UiBatch::Lay(TextLayout& layout, int pixelSize, glm::vec2 box) {
    Shaper& shaper = _atlas.GetShaper(layout.bold);
    layout.pixelSize = pixelSize;
    layout.metrics = shaper.Primary().Metrics(pixelSize);
    layout.lines.clear();
    layout.glyphs.clear();
    const std::u16string& text = layout.shown;
    shaper.Shape(text, pixelSize, layout.shaped);
    std::vector<float>& prefix = _prefix;
    prefix.assign(text.size() + 1, 0.0f);
    for (std::size_t i = 0; i < text.size(); ++i) prefix[i + 1] = prefix[i] + layout.shaped.advances[i];
    const auto trimmed = [&](std::size_t from, std::size_t to) {
        while (to > from && IsBlank(text[to - 1])) --to;
        return to;
    };
    // A wrapped line's width leaves out the white space that ends it, which belongs to no line.
    const auto width = [&](std::size_t from, std::size_t to) {
        return prefix[trimmed(from, to)] - prefix[from];
    };
    float widest = 0;
    const auto finish = [&](std::size_t from, std::size_t to) {
        TextLayout::Line line;
        line.first = layout.glyphs.size();
        line.width =
            Shaper::Arrange(layout.shaped, from, layout.singleLine ? to : trimmed(from, to), layout.glyphs);
        line.count = layout.glyphs.size() - line.first;
        widest = std::max(widest, line.width);
        layout.lines.push_back(line);
    };

    if (layout.singleLine) {
        finish(0, text.size());
    } else {
        // Greedy: each stretch up to the next place a line may end joins the line while the line
        // still fits; a word wider than the rect stands alone on its line, or, when words break, goes
        // on at the next line at the first character that would cross the rect's edge.
        std::unique_ptr<text::CharacterBreaks> characters;
        if (layout.breakWords)
            characters = std::make_unique<text::CharacterBreaks>(text);
        std::size_t start = 0;
        std::size_t fits = 0;  // the furthest place to end the line at that fits; `start` when none
        for (const text::LineBreak& place : layout.breaks) {
            const std::size_t end = place.offset;
            if (width(start, end) > box.x) {
                if (fits > start) {
                    finish(start, fits);
                    start = fits;
                }
                while (characters && width(start, end) > box.x) {
                    std::size_t cut = characters->Following(start);  // one character at least
                    for (std::size_t next = characters->Following(cut);
                         cut < end && next <= end && width(start, next) <= box.x;
                         next = characters->Following(cut))
                        cut = next;
                    if (cut >= trimmed(start, end))
                        break;
                    finish(start, cut);
                    start = cut;
                }
            }
            fits = end;
            if (place.hard) {
                finish(start, end);
                start = fits = end;
            }
        }
        if (start < text.size() || layout.lines.empty() || text.back() == u'\n')
            finish(start, text.size());
    }
    const LineMetrics& metrics = layout.metrics;
    const float height = static_cast<float>(layout.lines.size() - 1) * metrics.lineHeight + metrics.ascender +
                         metrics.descender;
    return widest <= box.x + 0.5f && height <= box.y + 0.5f;
}

const UiBatch::TextLayout& UiBatch::LayoutOf(const ui::Text& text, glm::vec2 box, bool keepsEnd) {
    TextLayout& layout = _layouts[&text];
    layout.builtIn = _build;
    const int horizontal = static_cast<int>(text.GetHorizontalAlignment());
    const int vertical = static_cast<int>(text.GetVerticalAlignment());
    if (layout.scale == _scale && layout.box == box && layout.fontSize == text.FontSize() &&
        layout.minSize == text.BestFitMinSize() && layout.bold == text.Bold() &&
        layout.singleLine == text.SingleLine() && layout.horizontal == horizontal &&
        layout.vertical == vertical && layout.revision == text.Revision() && layout.keepsEnd == keepsEnd)
        return layout;
    layout.revision = text.Revision();
    layout.keepsEnd = keepsEnd;
    layout.fontSize = text.FontSize();
    layout.minSize = text.BestFitMinSize();
    layout.box = box;
    layout.scale = _scale;
    layout.bold = text.Bold();
    layout.singleLine = text.SingleLine();
    layout.horizontal = horizontal;
    layout.vertical = vertical;
    layout.breakWords = false;

    const int largest = std::max(1, static_cast<int>(std::lround(text.FontSize() * _scale)));
    const int smallest = layout.minSize > 0
                             ? std::clamp(static_cast<int>(std::lround(layout.minSize * _scale)), 1, largest)
                             : largest;
    // Only what can be shown is shaped and laid out: a single line cut to the rect at the smallest
    // size it may take (a text cut there fits no larger size either), any text to MAX_SHOWN_UNITS.
    const std::u16string& whole = text.GetText();
    Font& font = _atlas.GetFont(layout.bold);
    const TextMeasure measure{
        [&](char32_t codepoint) { return Advance(codepoint, smallest, layout.bold); },
        [&](char32_t left, char32_t right) { return font.Kerning(left, right, smallest); }};
    const float width = layout.singleLine ? box.x : std::numeric_limits<float>::infinity();
    layout.shown = CutToLabel(whole, width, measure, keepsEnd ? CutKeeps::End : CutKeeps::Start);
    layout.cut = layout.shown != whole;
    if (layout.singleLine) {
        std::replace(layout.shown.begin(), layout.shown.end(), u'\n', u' ');
        layout.breaks.clear();
    } else {
        layout.breaks = text::LineBreaks(layout.shown);
    }

    // The largest size that fits, by halving the range: a smaller font never needs more room.
    const auto fit = [&] {
        if (Lay(layout, largest, box) || smallest >= largest)
            return;
        int low = smallest;  // the answer when nothing fits
        int high = largest - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (Lay(layout, middle, box))
                low = middle;
            else
                high = middle - 1;
        }
        Lay(layout, low, box);
    };
    fit();
    if (layout.minSize > 0 && !layout.singleLine && !Lay(layout, layout.pixelSize, box)) {
        // Even the smallest size leaves a word wider than the rect, or too many lines: long words
        // break between characters, and the fit is sought again.
        layout.breakWords = true;
        fit();
    }

    // Where each line starts, aligned in the box.
    const LineMetrics& metrics = layout.metrics;
    const float blockHeight = static_cast<float>(layout.lines.size() - 1) * metrics.lineHeight +
                              metrics.ascender + metrics.descender;
    const float top = text.GetVerticalAlignment() == ui::VerticalAlignment::Top ? 0.0f
                      : text.GetVerticalAlignment() == ui::VerticalAlignment::Bottom
                          ? box.y - blockHeight
                          : (box.y - blockHeight) * 0.5f;
    for (std::size_t row = 0; row < layout.lines.size(); ++row) {
        TextLayout::Line& line = layout.lines[row];
        const float left = text.GetHorizontalAlignment() == ui::HorizontalAlignment::Left ? 0.0f
                           : text.GetHorizontalAlignment() == ui::HorizontalAlignment::Right
                               ? box.x - line.width
                               : (box.x - line.width) * 0.5f;
        line.start = {left, top + metrics.ascender + static_cast<float>(row) * metrics.lineHeight};
    }
    return layout;
}

void UiBatch::AddText(const ui::Text& text, const Frame& frame, glm::vec4 color) {
    const ui::InputField* field = ui::InputField::Focused();
    const bool caretHere = field && field->TextComponent() == &text && field->IsActiveAndEnabled();
    if ((text.GetText().empty() && !caretHere) || color.a <= 0)
        return;
    const ui::Rect& rect = frame.rect;
    const TextLayout& layout = LayoutOf(text, rect.Size() * _scale, caretHere);
    const int pixelSize = layout.pixelSize;

    // Under an even scale the glyphs are drawn at their scaled size, on whole pixels; under a
    // rotation or a stretch the glyphs of the unscaled size are moved as they are.
    const float uniform = frame.pose.UniformScale();
    const int drawnSize =
        uniform > 0 ? std::max(1, static_cast<int>(std::lround(pixelSize * uniform))) : pixelSize;
    const float penScale = static_cast<float>(drawnSize) / static_cast<float>(pixelSize);
    const ui::CanvasTransform& none = {};
    const ui::CanvasTransform& quadPose = uniform > 0 ? none : frame.pose;
    // A line's start in shown pixels, before the glyphs' pens.
    const auto lineStart = [&](const TextLayout::Line& line) {
        const glm::vec2 canvas = rect.min + line.start / _scale;
        const glm::vec2 shown = (uniform > 0 ? frame.pose.Apply(canvas) : canvas) * _scale;
        return glm::round(shown);
    };

    const ui::TextOutline& outline = text.GetOutline();
    const float outlinePixels = outline.width * _scale * (uniform > 0 ? uniform : 1.0f);
    const float textAlpha = std::max(text.GetColor().a, 1e-6f);
    // A text selected whole (a field just focused) sits on a highlight of its own colour.
    if (caretHere && field->AllSelected()) {
        const float top = std::round(layout.metrics.ascender * penScale);
        const float bottom = std::round(layout.metrics.descender * penScale);
        for (const TextLayout::Line& line : layout.lines) {
            const glm::vec2 start = lineStart(line);
            AddRect(quadPose, glm::vec2(start.x, start.y - top) / _scale,
                    glm::vec2(start.x + std::round(line.width * penScale), start.y + bottom) / _scale,
                    glm::vec4(glm::vec3(color), color.a * 0.25f));
        }
    }
    const int passes = outline.width > 0 && outline.color.a > 0 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool outlinePass = passes == 2 && pass == 0;
        UiVertex style{};
        style.color =
            outlinePass ? glm::vec4(glm::vec3(outline.color), outline.color.a * color.a / textAlpha) : color;
        style.style = {0.0f, UiVertex::GLYPH, 0.0f};
        // Colour glyphs keep their own colours, faded with the text.
        UiVertex colored{};
        colored.color = {1.0f, 1.0f, 1.0f, color.a};
        colored.style = {0.0f, UiVertex::SPRITE, 0.0f};
        for (const TextLayout::Line& line : layout.lines) {
            const glm::vec2 start = lineStart(line);
            for (std::size_t i = line.first; i < line.first + line.count; ++i) {
                const PlacedGlyph& placed = layout.glyphs[i];
                const auto glyph =
                    _atlas.Find(*placed.font, placed.index, drawnSize, outlinePass ? outlinePixels : 0.0f);
                if (!glyph) {
                    _atlasFull = true;
                    continue;
                }
                if (glyph->size.x <= 0)
                    continue;
                const glm::vec2 min{
                    std::round(start.x + placed.x * penScale) + static_cast<float>(glyph->bearing.x),
                    start.y - std::round(placed.y * penScale) - static_cast<float>(glyph->bearing.y)};
                const glm::vec2 max = min + glm::vec2(glyph->size);
                if (!glyph->color) {
                    AddQuad(quadPose, min / _scale, max / _scale, glyph->uvMin, glyph->uvMax, style);
                    continue;
                }
                if (!_sprites)
                    continue;
                const std::string key = "\x01glyph " + std::to_string(placed.font->Id()) + " " +
                                        std::to_string(placed.index) + " " + std::to_string(drawnSize);
                const UiSprites::Found found = _sprites->FindRaster(key, glyph->size, [&] {
                    GlyphBitmap bitmap = placed.font->RenderGlyph(placed.index, drawnSize);
                    return Bitmap{{bitmap.width, bitmap.height}, std::move(bitmap.pixels)};
                });
                if (found.full)
                    _spritesFull = true;
                if (found.sprite)
                    AddQuad(quadPose, min / _scale, max / _scale, found.sprite->uvMin, found.sprite->uvMax,
                            colored);
            }
        }
    }
    if (!caretHere)
        return;

    const float lineHeight = (layout.metrics.ascender + layout.metrics.descender) * penScale;
    // A line under the text being composed: the glyphs of its characters, line by line.
    // A cut text keeps its end in view while edited: all of the composition but the ellipsis.
    const std::size_t composing =
        std::min(field->Composition().size(), layout.shown.size() - (layout.cut ? 1 : 0));
    const std::size_t composedFrom = layout.shown.size() - composing;
    const float thickness = std::max(1.0f, std::round(drawnSize * 0.06f));
    if (composing > 0)
        for (const TextLayout::Line& line : layout.lines) {
            float left = std::numeric_limits<float>::infinity();
            float right = -left;
            for (std::size_t i = line.first; i < line.first + line.count; ++i) {
                const PlacedGlyph& placed = layout.glyphs[i];
                if (placed.cluster < composedFrom || placed.advance <= 0)
                    continue;
                left = std::min(left, placed.x);
                right = std::max(right, placed.x + placed.advance);
            }
            if (left >= right)
                continue;
            const glm::vec2 start = lineStart(line);
            const float y = start.y + std::round(layout.metrics.descender * penScale * 0.5f);
            AddRect(quadPose, glm::vec2(start.x + std::round(left * penScale), y) / _scale,
                    glm::vec2(start.x + std::round(right * penScale), y + thickness) / _scale, color);
        }
    const double since = Time::UnscaledNow() - field->LastEdit();
    if (std::fmod(std::max(since, 0.0), CARET_PERIOD) >= CARET_PERIOD / 2)
        return;
    // After the text's last character: at the line's right end, or its left when it reads right to
    // left.
    const TextLayout::Line& last = layout.lines.back();
    const glm::vec2 start = lineStart(last);
    const float x =
        layout.shaped.rightToLeft ? start.x - thickness : start.x + std::round(last.width * penScale);
    const float top = start.y - std::round(layout.metrics.ascender * penScale);
    AddRect(quadPose, glm::vec2(x, top) / _scale,
            glm::vec2(x + thickness, top + std::round(lineHeight)) / _scale, color);
}

}  // namespace engine::render
