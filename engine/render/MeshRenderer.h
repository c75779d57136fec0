#pragma once
/// Draws a mesh with a material at its object's world transform, while active and enabled. An object
/// may carry several (one per part of a model's mesh). Works without a window: the 3D pass, when
/// there is one, reads renderers; they make no GL calls.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::render {

class MeshRenderer : public Component {
public:
    /// Null arguments are allowed: no mesh draws nothing, no material draws a white one.
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }

    /// The material as given, possibly shared with other renderers: changing it changes them all.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own material: the first call replaces the shared one with a copy of it, used
    /// by this renderer alone from then on (so a dissolve touches only this part). The reference lives
    /// as long as the renderer keeps this material.
    Material& GetMaterial();

    /// Whether the mesh throws a shadow (it receives shadows either way).
    bool CastsShadows() const { return _castsShadows; }
    void SetCastsShadows(bool casts) { _castsShadows = casts; }

    /// The renderers of every scene that are active and enabled now, in no particular order. For
    /// the 3D pass.
    static const std::vector<MeshRenderer*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<Material> _material;
    bool _ownMaterial = false;
    bool _castsShadows = true;
    std::size_t _liveSlot = 0;
};

}  // namespace engine::render
