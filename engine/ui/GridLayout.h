#pragma once
/// Arranges the active children of its object in rows of fixed-size cells, each row centred, the
/// whole block centred in the rect. The arrangement is made by `Arrange`, which the layout pass runs
/// before every touch and every drawn frame.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class GridLayout : public Component {
public:
    GridLayout() : Component(false) {}
    ~GridLayout() override;
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{10.0f, 10.0f};
    /// Cells per row; the last row may hold fewer.
    int columns = 10;
    /// When true, cells shrink (keeping their aspect) so that the rows fit the rect.
    bool shrinkToFit = true;

    void Arrange();

protected:
    /// Joins the grids the layout pass visits, so that the pass need not search the scene.
    void Awake() override;
};

/// Runs `Arrange` on every active grid of the scene, outer grids first.
void LayoutPass(Scene& scene);

}  // namespace engine::ui
