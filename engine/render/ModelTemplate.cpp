/*
 * Converts a model into shared meshes and materials once, then builds object trees from them on
 * demand. The constructor fills its lists in the model's own order, so the model's indices work on
 * them directly. Instantiate and AsTemplate both wrap Build in a Template; Build settles the root
 * and BuildNode recurses down the nodes.
 */
#include "engine/render/ModelTemplate.h"

#include "engine/render/MeshRenderer.h"

namespace engine::render {

ModelTemplate::ModelTemplate(assets::Model model)
    : _model(std::move(model)), _defaultMaterial(std::make_shared<Material>()) {
    for (const assets::Mesh& mesh : _model.meshes) {
        std::vector<std::shared_ptr<const Mesh>> parts;
        for (const assets::Primitive& primitive : mesh.primitives)
            parts.push_back(Mesh::FromPrimitive(primitive));
        // A mesh without primitives still gets its empty entry, which keeps later meshes at their
        // model index.
        _meshes.push_back(std::move(parts));
    }
    for (const assets::Material& source : _model.materials) {
        auto material = std::make_shared<Material>(source.baseColor);
        material->SetName(source.name);
        material->SetEmission(source.emissive);
        _materials.push_back(std::move(material));
    }
}

std::shared_ptr<const ModelTemplate> ModelTemplate::Load(const std::string& path) {
    return std::make_shared<const ModelTemplate>(assets::Model::Load(path));
}

Object& ModelTemplate::Instantiate(Scene& scene, Object* parent) const {
    // This builder holds a bare `this`, so it is valid only while the ModelTemplate lives;
    // AsTemplate captures the shared pointer instead.
    return scene.Instantiate(
        Template{_model.name, [this](Scene& target) -> Object& { return Build(target); }}, parent);
}

Template ModelTemplate::AsTemplate(std::shared_ptr<const ModelTemplate> model) {
    std::string name = model->_model.name;
    return Template{std::move(name), [model](Scene& scene) -> Object& { return model->Build(scene); }};
}

Object& ModelTemplate::Build(Scene& scene) const {
    // A model with no roots takes the path below too and becomes a single empty object.
    if (_model.roots.size() == 1)
        return BuildNode(scene, _model.roots.front(), nullptr);
    Object& root = scene.CreateObject(_model.name);
    for (const int node : _model.roots) BuildNode(scene, node, &root);
    return root;
}

Object& ModelTemplate::BuildNode(Scene& scene, int index, Object* parent) const {
    // A negative index wraps to a huge value in the cast, so at() throws for it as for one past
    // the end.
    const assets::Node& node = _model.nodes.at(static_cast<std::size_t>(index));
    Object& object = scene.CreateObject(node.name, parent);
    object.SetLocalPosition(node.translation);
    object.SetLocalRotation(node.rotation);
    object.SetLocalScale(node.scale);
    // A node without a mesh still becomes an object, since its children are placed relative to it.
    if (node.mesh >= 0) {
        const auto mesh = static_cast<std::size_t>(node.mesh);
        const std::vector<assets::Primitive>& primitives = _model.meshes[mesh].primitives;
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            // Negative means no material: such parts share _defaultMaterial across all copies, so
            // a change to it shows on each of them.
            const int material = primitives[p].material;
            object.AddComponent<MeshRenderer>(
                _meshes[mesh][p],
                material >= 0 ? _materials[static_cast<std::size_t>(material)] : _defaultMaterial);
        }
    }
    for (const int child : node.children) BuildNode(scene, child, &object);
    return object;
}

}  // namespace engine::render
