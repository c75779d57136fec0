#pragma once
/// A model ready to place in a scene: its meshes and materials in the 3D pass's form, made once and
/// shared by every copy. A copy is an object tree that mirrors the model's nodes (object names are
/// node names, local transforms the nodes' own), with a MeshRenderer for each part of a node's mesh.
/// A model with one top node makes that node the copy's root; with several, a root named after
/// the model holds them.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Model.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::render {

class ModelTemplate {
public:
    explicit ModelTemplate(assets::Model model);
    /// Reads a model file; throws assets::ModelError (see assets::Model::Load).
    static std::shared_ptr<const ModelTemplate> Load(const std::string& path);

    const assets::Model& GetModel() const { return _model; }
    /// One material per model material, shared by every copy: a change shows on all of them (a
    /// renderer's GetMaterial gives it a copy of its own instead).
    const std::vector<std::shared_ptr<Material>>& Materials() const { return _materials; }
    /// The meshes of model mesh `mesh`, one per primitive.
    const std::vector<std::shared_ptr<const Mesh>>& Meshes(std::size_t mesh) const {
        return _meshes.at(mesh);
    }

    /// Builds a copy under `parent` (nullptr: the scene root) with the model's own root transform;
    /// its components wake once the whole tree is built. Returns the copy's root.
    Object& Instantiate(Scene& scene, Object* parent = nullptr) const;
    /// The model as a scene template named after it, which keeps the model alive.
    static Template AsTemplate(std::shared_ptr<const ModelTemplate> model);

private:
    Object& Build(Scene& scene) const;
    Object& BuildNode(Scene& scene, int node, Object* parent) const;

    assets::Model _model;
    std::vector<std::vector<std::shared_ptr<const Mesh>>> _meshes;
    std::vector<std::shared_ptr<Material>> _materials;
    std::shared_ptr<Material> _defaultMaterial;
};

}  // namespace engine::render
