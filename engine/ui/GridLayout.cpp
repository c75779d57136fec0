/*
 * Places the children of each grid by writing their rects. Grids join one shared list in Awake and
 * leave it in the destructor; LayoutPass picks the active ones of its scene and arranges them by
 * depth. Arrange reads its own rect, which must be settled by then, scales cells and gaps if
 * asked, and centres each row and the whole block.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

/// Every grid alive, of every scene, in creation order.
std::vector<GridLayout*>& Grids() {
    static std::vector<GridLayout*> grids;
    return grids;
}

int Depth(const Object& object) {
    int depth = 0;
    for (const Object* parent = object.Parent(); parent; parent = parent->Parent()) ++depth;
    return depth;
}

}  // namespace

GridLayout::~GridLayout() {
    std::erase(Grids(), this);
}

void GridLayout::Awake() {
    Grids().push_back(this);
}

void GridLayout::Arrange() {
    const RectTransform* self = GetComponent<RectTransform>();
    // Zero columns would make the divisions below divide by zero.
    if (!self || columns <= 0)
        return;
    std::vector<RectTransform*> cells;
    for (Object* child : Owner().Children())
        if (child->ActiveSelf() && !child->IsDestroying())
            if (auto* rect = child->GetComponent<RectTransform>())
                cells.push_back(rect);
    if (cells.empty())
        return;

    const glm::vec2 area = self->WorldRect().Size();
    const int perRow = std::min<int>(columns, static_cast<int>(cells.size()));
    const int rows = static_cast<int>((cells.size() + columns - 1) / columns);
    glm::vec2 cell = cellSize;
    glm::vec2 gap = spacing;
    if (shrinkToFit) {
        const float needX = perRow * cell.x + (perRow - 1) * gap.x;
        const float needY = rows * cell.y + (rows - 1) * gap.y;
        // One factor serves both axes and the gaps, capped at 1 so cells never grow: ten cells of
        // 100 with gaps of 10 need 1090, so an area 545 wide and tall enough halves them.
        const float scale =
            std::min({1.0f, needX > 0 ? area.x / needX : 1.0f, needY > 0 ? area.y / needY : 1.0f});
        cell *= scale;
        gap *= scale;
    }
    const float blockHeight = rows * cell.y + (rows - 1) * gap.y;
    const float top = (area.y - blockHeight) * 0.5f;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        // A short last row is centred by its own count: with 23 cells in 10 columns, row 2 holds
        // 23 - 20 = 3.
        const int inRow = std::min<int>(columns, static_cast<int>(cells.size()) - row * columns);
        const int column = static_cast<int>(i) % columns;
        const float rowWidth = inRow * cell.x + (inRow - 1) * gap.x;
        const float left = (area.x - rowWidth) * 0.5f;
        RectTransform& rect = *cells[i];
        // Each pass overwrites these values, so a position or size set by hand on a cell lasts
        // only until the next one.
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta(cell);
        rect.SetAnchoredPosition({left + column * (cell.x + gap.x), top + row * (cell.y + gap.y)});
    }
}

void LayoutPass(Scene& scene) {
    std::vector<std::pair<int, GridLayout*>> active;
    for (GridLayout* grid : Grids())
        if (&grid->Owner().GetScene() == &scene && grid->IsActiveAndEnabled())
            active.emplace_back(Depth(grid->Owner()), grid);
    // Outer grids first: an inner grid's rect may be a cell of an outer one.
    std::stable_sort(active.begin(), active.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, grid] : active) grid->Arrange();
}

}  // namespace engine::ui
