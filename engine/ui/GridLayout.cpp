#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void GridLayout::Arrange() {
    const RectTransform* self = GetComponent<RectTransform>();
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
        const float scale =
            std::min({1.0f, needX > 0 ? area.x / needX : 1.0f, needY > 0 ? area.y / needY : 1.0f});
        cell *= scale;
        gap *= scale;
    }
    const float blockHeight = rows * cell.y + (rows - 1) * gap.y;
    const float top = (area.y - blockHeight) * 0.5f;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int inRow = std::min<int>(columns, static_cast<int>(cells.size()) - row * columns);
        const int column = static_cast<int>(i) % columns;
        const float rowWidth = inRow * cell.x + (inRow - 1) * gap.x;
        const float left = (area.x - rowWidth) * 0.5f;
        RectTransform& rect = *cells[i];
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta(cell);
        rect.SetAnchoredPosition({left + column * (cell.x + gap.x), top + row * (cell.y + gap.y)});
    }
}

void LayoutPass(Scene& scene) {
    for (GridLayout* grid : scene.FindComponents<GridLayout>())
        if (grid->IsActiveAndEnabled())
            grid->Arrange();
}

}  // namespace engine::ui
