/*
 * Keeps one static list of enabled renderers, shared by all scenes, and tracks whether a
 * renderer's material is its own. OnEnable and OnDisable must alternate, because each renderer
 * remembers its slot in the list. A reader that wants one scene has to filter the list itself.
 */
#include "engine/render/MeshRenderer.h"

namespace engine::render {
namespace {

std::vector<MeshRenderer*>& LiveRenderers() {
    static std::vector<MeshRenderer*> live;
    return live;
}

}  // namespace

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
    : Component(false), _mesh(std::move(mesh)), _material(std::move(material)) {}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    // Makes the next GetMaterial copy again, so that edits through it do not reach the newly
    // shared material.
    _ownMaterial = false;
}

Material& MeshRenderer::GetMaterial() {
    if (!_ownMaterial) {
        _material = _material ? std::make_shared<Material>(*_material) : std::make_shared<Material>();
        _ownMaterial = true;
    }
    return *_material;
}

const std::vector<MeshRenderer*>& MeshRenderer::Live() {
    return LiveRenderers();
}

void MeshRenderer::OnEnable() {
    _liveSlot = LiveRenderers().size();
    LiveRenderers().push_back(this);
}

void MeshRenderer::OnDisable() {
    // Swap with the last one: order does not matter, the pass sorts its draws anyway.
    std::vector<MeshRenderer*>& live = LiveRenderers();
    // With three live, disabling slot 0 moves the renderer in slot 2 there. If this one is last,
    // the two writes change nothing and pop_back removes it.
    MeshRenderer* last = live.back();
    live[_liveSlot] = last;
    last->_liveSlot = _liveSlot;
    live.pop_back();
}

}  // namespace engine::render
