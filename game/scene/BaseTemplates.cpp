/*
 * Reads a base's JSON file and its model into a checked description, then turns that into
 * templates that build the standing base and the broken copies of its layers. Loading goes first
 * and rejects bad content, so the building code can look nodes up by name without checking them
 * again. The templates share one constant description, which keeps the model alive for as long as
 * they can be instantiated. A standing base leaves the holders of the pieces out but shapes its
 * blocks from them; a holder becomes an object when a layer's fractured template is instantiated.
 * The physics world must therefore be set up before anything is built, as it decides which bodies
 * and blocks are made.
 */
#include "game/scene/BaseTemplates.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/DebrisBurst.h"
#include "game/effects/Destructible.h"
#include "game/effects/DissolveEffect.h"
#include "game/environment/PlayerBase.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::SceneSetup {
namespace {

namespace fs = std::filesystem;
using engine::render::ModelTemplate;

// Taken from the Destructible's constant so that the check on `dissolveAfter` follows it. The
// message of that check spells its number out, so the two have to change together.
constexpr float MAX_DISSOLVE_AFTER = Effects::Destructible::COPY_LIFETIME;

/// The model's nodes below its root, by name.
struct ModelNodes {
    // A reference, not a copy: the loaded template that owns the model must outlive this struct.
    const engine::assets::Model& model;
    // Maps a child's name to its index in the model's node list, not to its position among the
    // root's children.
    std::map<std::string, int> children;

    // The checked access also catches -1, the mark for "none": cast to an unsigned type it becomes
    // a huge index, and the access throws.
    const engine::assets::Node& At(int index) const {
        return model.nodes.at(static_cast<std::size_t>(index));
    }
};

// Collects the root's direct children only. Deeper nodes, such as the pieces inside a holder, are
// not entered and may repeat a name.
ModelNodes ChildrenOfRoot(const ModelTemplate& model, const std::string& file) {
    const engine::assets::Model& data = model.GetModel();
    if (data.roots.size() != 1)
        Scriptable::FailContent(
            file, "model",
            "must have one top node, the base's root; it has " + std::to_string(data.roots.size()));
    ModelNodes nodes{data, {}};
    // Content files refer to nodes by name, so two children with one name would make an entry
    // ambiguous; a failed insertion reveals the second one.
    for (const int child : nodes.At(data.roots.front()).children)
        if (!nodes.children.emplace(nodes.At(child).name, child).second)
            Scriptable::FailContent(file, "model",
                                    "the root has two children named \"" + nodes.At(child).name + "\"");
    return nodes;
}

/// The index of the child of the root named by `object`'s text field `name`; it must have a mesh
/// unless it is a holder of pieces.
int NamedChild(const ModelNodes& nodes, const Scriptable::ContentObject& object, const std::string& name,
               bool holder) {
    const std::string node = object.Text(name);
    const std::string& file = object.File();
    const std::string entry = object.Entry(name);
    const auto found = nodes.children.find(node);
    if (found == nodes.children.end())
        Scriptable::FailContent(file, entry, "\"" + node + "\" is not a child of the model's root");
    const engine::assets::Node& named = nodes.At(found->second);
    // A negative mesh index means the node has no mesh. Parts and layers need one because their
    // collider boxes are measured from it.
    if (!holder && named.mesh < 0)
        Scriptable::FailContent(file, entry, "\"" + node + "\" has no mesh");
    if (holder) {
        bool pieces = false;
        // One child with a mesh is enough. Children without one are allowed, and the loops that
        // make blocks and bodies pass over them.
        for (const int child : named.children) pieces = pieces || nodes.At(child).mesh >= 0;
        if (!pieces)
            Scriptable::FailContent(file, entry,
                                    "\"" + node + "\" holds no pieces: it needs children with meshes");
    }
    return found->second;
}

// Checks and claims the name in one step: a successful insertion records it, so the error falls on
// the later of two entries that name the same node.
void CheckUnused(std::set<std::string>& used, const std::string& node, const std::string& file,
                 const std::string& entry) {
    if (!used.insert(node).second)
        Scriptable::FailContent(file, entry, "\"" + node + "\" is already named by another entry");
}

// Building

/// The bounds of a node's mesh, in the node's own space.
struct Bounds {
    // The bounds start inside out, so the first part measured replaces both corners and no special
    // first case is needed.
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    glm::vec3 Size() const { return max - min; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
};

// Joins the boxes of all the parts of the mesh. Parts reaching from -1 to 1 and from 0 to 3 along
// x give -1 to 3: size 4, centre 1. The node must have a mesh, which callers make sure of by
// checking on loading or by passing over nodes without one.
Bounds MeshBounds(const ModelTemplate& model, int node) {
    Bounds bounds;
    const int mesh = model.GetModel().nodes.at(static_cast<std::size_t>(node)).mesh;
    for (const auto& part : model.Meshes(static_cast<std::size_t>(mesh))) {
        bounds.min = glm::min(bounds.min, part->BoundsMin());
        bounds.max = glm::max(bounds.max, part->BoundsMax());
    }
    return bounds;
}

/// Builds a node of the model and the nodes below it, except those `skip` names, as the model's own
/// template would: object names and local transforms of the nodes, a renderer for each part of a mesh.
engine::Object& BuildNode(engine::Scene& scene, const ModelTemplate& model, int index, engine::Object* parent,
                          const std::set<int>& skip = {}) {
    // One material shared by every mesh part that names none, across all calls. Changing it would
    // change all of them, which is one reason a dissolve works on copies.
    static const auto untextured = std::make_shared<engine::render::Material>();
    const engine::assets::Node& node = model.GetModel().nodes.at(static_cast<std::size_t>(index));
    engine::Object& object = scene.CreateObject(node.name, parent);
    object.SetLocalPosition(node.translation);
    object.SetLocalRotation(node.rotation);
    object.SetLocalScale(node.scale);
    if (node.mesh >= 0) {
        const auto mesh = static_cast<std::size_t>(node.mesh);
        const auto& primitives = model.GetModel().meshes[mesh].primitives;
        // The model's drawable parts run parallel to the mesh's primitives, so the same index
        // picks a part and its material.
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const int material = primitives[p].material;
            object.AddComponent<engine::render::MeshRenderer>(
                model.Meshes(mesh)[p],
                material >= 0 ? model.Materials()[static_cast<std::size_t>(material)] : untextured);
        }
    }
    // A skipped child takes its whole subtree with it. The starting node itself is not tested
    // against `skip`, and the objects are made in the order of the nodes, which FracturedTemplate
    // relies on to match pieces by index.
    for (const int child : node.children)
        if (!skip.count(child))
            BuildNode(scene, model, child, &object, skip);
    return object;
}

// The size and the centre go in as measured in the node's own space; the object already carries
// the node's scale, so they are not multiplied by it here.
engine::physics::BoxCollider& AddBox(engine::Object& object, const Bounds& bounds, int layer, bool trigger) {
    auto& box = object.AddComponent<engine::physics::BoxCollider>(bounds.Size(), bounds.Center());
    box.SetLayer(layer);
    box.SetTrigger(trigger);
    return box;
}

// The result is not checked here: the names come from a content description whose nodes
// LoadBaseTemplate has already found under the root.
int NodeIndex(const BaseTemplateContent& content, const std::string& name) {
    return content.model->GetModel().FindNode(name);
}

/// Whether the scene's world takes `layer` in. What it would leave out is not made at all: a world
/// that leaves the debris out gets pieces without bodies and layers without blocks.
bool Simulates(const engine::Scene& scene, int layer) {
    return engine::physics::PhysicsWorld::Of(scene).SimulatesLayer(layer);
}

/// A ring is not convex, so a standing layer is solid through its blocks: one box child ("Block<k>")
/// for each piece of its fractured copy, where the piece stands when the copy takes the layer's place.
/// The pieces of a broken layer above land on them.
void AddBlocks(engine::Object& layer, const ModelTemplate& model, int layerNode, int holderNode) {
    const auto& nodes = model.GetModel().nodes;
    // Turns a direction from the holder's space into the layer's. With the layer turned 90 degrees
    // about y and the holder not turned, a piece at (1, 0, 0) gets its block at (0, 0, 1) in the
    // layer, which the layer's own turn brings back to (1, 0, 0). Only the rotations of the two
    // nodes enter; their positions and scales do not.
    const glm::quat toLayer = glm::inverse(nodes.at(static_cast<std::size_t>(layerNode)).rotation) *
                              nodes.at(static_cast<std::size_t>(holderNode)).rotation;
    // Counts the blocks made, not the children visited, so a child without a mesh leaves no gap:
    // the pieces before and after it become Block0 and Block1.
    int count = 0;
    for (const int pieceNode : nodes.at(static_cast<std::size_t>(holderNode)).children) {
        const engine::assets::Node& piece = nodes.at(static_cast<std::size_t>(pieceNode));
        if (piece.mesh < 0)
            continue;
        engine::Object& block = layer.GetScene().CreateObject("Block" + std::to_string(count++), &layer);
        block.SetLocalPosition(toLayer * piece.translation);
        block.SetLocalRotation(toLayer * piece.rotation);
        block.SetLocalScale(piece.scale);
        // Solid, unlike the layer's own box, which is a trigger: this is what a falling piece
        // comes to rest on.
        AddBox(block, MeshBounds(model, pieceNode), BASE_STEP_LAYER, false);
    }
}

/// One dissolve for each material the copy's pieces are drawn with, driving a copy of that material
/// of their own (a ring is usually one material: one effect for the whole copy).
void AddDissolve(engine::Object& holder) {
    // Keyed by the material a renderer had before the swap. Twelve pieces drawn with one material
    // lead to one copy and one effect; pieces without a material share the null key.
    std::map<const engine::render::Material*, std::shared_ptr<engine::render::Material>> copies;
    for (auto* renderer : holder.GetComponentsInChildren<engine::render::MeshRenderer>(true)) {
        // The first look-up of a material inserts an empty pointer, which the test below takes as
        // the sign to make the copy and its effect.
        auto& copy = copies[renderer->SharedMaterial().get()];
        if (!copy) {
            // The model's materials are shared with the standing bases, so dissolving the original
            // would fade those too. A renderer without a material gets a default one, so that the
            // effect has something to drive.
            copy = renderer->SharedMaterial()
                       ? std::make_shared<engine::render::Material>(*renderer->SharedMaterial())
                       : std::make_shared<engine::render::Material>();
            holder.AddComponent<Effects::DissolveEffect>().material = copy;
        }
        renderer->SetSharedMaterial(copy);
    }
}

/// The broken version of layer `layer`: its holder with the pieces as bodies, bursting apart.
engine::Template FracturedTemplate(std::shared_ptr<const BaseTemplateContent> content, std::size_t layer) {
    // The checked access makes a bad layer index fail here, when the template is made, rather than
    // when the layer breaks. The function below captures the shared content and the index, not
    // this reference, so it stays valid after this call returns.
    const BaseLayerContent& entry = content->layers.at(layer);
    return {entry.fracturedCopy, [content, layer](engine::Scene& scene) -> engine::Object& {
                const BaseLayerContent& settings = content->layers[layer];
                const ModelTemplate& model = *content->model;
                engine::Object& holder =
                    BuildNode(scene, model, NodeIndex(*content, settings.fracturedCopy), nullptr);
                // The same three explosion numbers are also given to the standing layer's
                // Destructible in BuildBase; both take them from the one entry in the content.
                auto& burst = holder.AddComponent<Effects::DebrisBurst>();
                burst.explosionForce = settings.explosionForce;
                burst.explosionRadius = settings.explosionRadius;
                burst.explosionUpward = settings.explosionUpward;
                burst.dissolveAfter = content->dissolveAfter;
                const auto& holderNode = model.GetModel().nodes.at(
                    static_cast<std::size_t>(NodeIndex(*content, settings.fracturedCopy)));
                const bool bodies = Simulates(scene, BASE_DEBRIS_LAYER);
                // With the debris left out of the world the loop does not run at all: the pieces
                // are still built and drawn, but get no body and no box.
                for (std::size_t i = 0; bodies && i < holderNode.children.size(); ++i) {
                    const int pieceNode = holderNode.children[i];
                    if (model.GetModel().nodes.at(static_cast<std::size_t>(pieceNode)).mesh < 0)
                        continue;
                    // BuildNode made one object for each child node, in order and with nothing
                    // skipped, so index `i` means the same piece in the node list and among the
                    // objects. Adding another child to the holder before this loop could break
                    // that match.
                    engine::Object& piece = holder.Child(i);
                    piece.AddComponent<engine::physics::RigidBody>().SetMass(content->debrisMass);
                    AddBox(piece, MeshBounds(model, pieceNode), BASE_DEBRIS_LAYER, false);
                }
                // Zero counts as a real time, a dissolve from the start; -1 means never, and then
                // the pieces keep the model's shared materials. The effects are added after the
                // pieces exist because AddDissolve looks for their renderers.
                if (content->dissolveAfter >= 0)
                    AddDissolve(holder);
                return holder;
            }};
}

engine::Object& BuildBase(engine::Scene& scene, const std::shared_ptr<const BaseTemplateContent>& content,
                          Managers::Turn side) {
    const ModelTemplate& model = *content->model;
    // Collected before building, since the holders are children of the same root and would
    // otherwise appear inside the standing layers as a second, broken set.
    std::set<int> holders;
    for (const auto& layer : content->layers) holders.insert(NodeIndex(*content, layer.fracturedCopy));
    engine::Object& root = BuildNode(scene, model, model.GetModel().roots.front(), nullptr, holders);
    auto& base = root.AddComponent<Environment::PlayerBase>();
    base.side = side;
    for (const auto& part : content->parts) {
        // Dereferenced without a test: loading has made sure that the node is a child of the root,
        // and the build above has just made its object.
        engine::Object& object = *root.FindChild(part.node);
        AddBox(object, MeshBounds(model, NodeIndex(*content, part.node)), BASE_SOLID_LAYER, false);
        if (!part.tag.empty())
            object.SetTag(part.tag);
    }
    // The list order is the order in which the layers break, and `base.layers` is filled in that
    // order, so this loop must not be rearranged.
    for (std::size_t i = 0; i < content->layers.size(); ++i) {
        const BaseLayerContent& settings = content->layers[i];
        engine::Object& object = *root.FindChild(settings.node);
        auto& layer = object.AddComponent<Effects::Destructible>();
        layer.fracturedCopy = FracturedTemplate(content, i);
        layer.explosionForce = settings.explosionForce;
        layer.explosionRadius = settings.explosionRadius;
        layer.explosionUpward = settings.explosionUpward;
        // Made whether or not the debris is simulated; only the blocks below depend on that. It is
        // a trigger because a box round a ring would also fill the hole in its middle.
        AddBox(object, MeshBounds(model, NodeIndex(*content, settings.node)), BASE_TRIGGER_LAYER, true);
        if (Simulates(scene, BASE_STEP_LAYER))
            AddBlocks(object, model, NodeIndex(*content, settings.node),
                      NodeIndex(*content, settings.fracturedCopy));
        base.layers.emplace_back(layer);
    }
    return root;
}

}  // namespace

// Works in stages that build on each other: the shape of the JSON, the model, the entries that
// name its nodes, the layers nobody listed, and the debris numbers. The first broken rule ends the
// load, so no half-checked content is returned.
BaseTemplateContent LoadBaseTemplate(const std::string& path) {
    const nlohmann::json json = Scriptable::ReadContentJson(path);
    if (!json.is_object())
        Scriptable::FailContent(path, "file",
                                "must be a JSON object with \"model\", \"parts\", \"layers\" and \"debris\"");
    const Scriptable::ContentObject base(json, path, "", {"model", "parts", "layers", "debris"});
    BaseTemplateContent content;
    content.file = path;

    const std::string modelName = base.Text("model");
    // The model's name is taken relative to the JSON file's folder, not to the working directory:
    // "Arena/PlayerBase.json" naming "PlayerBase.glb" leads to "Arena/PlayerBase.glb".
    const fs::path modelPath = fs::path(path).parent_path() / modelName;
    // Turns the model reader's own error into a content error, so that the message names the base
    // file and the entry that asked for the model.
    try {
        content.model = ModelTemplate::Load(modelPath.string());
    } catch (const engine::assets::ModelError& error) {
        Scriptable::FailContent(path, "model", std::string("cannot be read: ") + error.what());
    }
    const ModelNodes nodes = ChildrenOfRoot(*content.model, path);
    // One set for parts, layers and holders together, so a node cannot play two roles, such as a
    // solid part that also breaks off.
    std::set<std::string> used;

    const nlohmann::json& parts = base.List("parts");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].is_object())
            Scriptable::FailContent(path, Scriptable::ItemEntry("parts", i),
                                    "must be an object with \"node\" and an optional \"tag\"");
        const Scriptable::ContentObject entry = base.Item("parts", i, {"node", "tag"});
        BasePartContent part;
        part.node = nodes.At(NamedChild(nodes, entry, "node", false)).name;
        part.tag = entry.Text("tag", "");
        CheckUnused(used, part.node, path, entry.Entry("node"));
        content.parts.push_back(std::move(part));
    }

    const nlohmann::json& layers = base.List("layers");
    if (layers.empty())
        Scriptable::FailContent(path, "layers", "the list holds no layers");
    // The explosion numbers are read as wide integers and stored as `int`. Limiting them to
    // 2147483647 keeps the casts below from losing anything.
    constexpr long long maxWhole = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].is_object())
            Scriptable::FailContent(
                path, Scriptable::ItemEntry("layers", i),
                "must be an object with \"node\", \"fracturedCopy\", \"explosionForce\", \"explosionRadius\" "
                "and \"explosionUpward\"");
        const Scriptable::ContentObject entry = base.Item(
            "layers", i, {"node", "fracturedCopy", "explosionForce", "explosionRadius", "explosionUpward"});
        BaseLayerContent layer;
        layer.node = nodes.At(NamedChild(nodes, entry, "node", false)).name;
        CheckUnused(used, layer.node, path, entry.Entry("node"));
        layer.fracturedCopy = nodes.At(NamedChild(nodes, entry, "fracturedCopy", true)).name;
        CheckUnused(used, layer.fracturedCopy, path, entry.Entry("fracturedCopy"));
        layer.explosionForce = static_cast<int>(entry.Whole("explosionForce", 0, maxWhole));
        layer.explosionRadius = static_cast<int>(entry.Whole("explosionRadius", 0, maxWhole));
        layer.explosionUpward = static_cast<float>(entry.Number("explosionUpward"));
        content.layers.push_back(std::move(layer));
    }
    // A layer of the model left out of the list would stand for ever.
    static const std::regex layerName("Layer[0-9]+");
    // The whole name has to match: "Layer3" is a layer, while "Layer3Fractured" is not, so a
    // holder nobody lists is not reported here.
    for (const auto& [name, index] : nodes.children)
        if (std::regex_match(name, layerName) && !used.count(name))
            Scriptable::FailContent(path, "layers", "the model's layer \"" + name + "\" is not in the list");

    // Looked up in the raw JSON first, so that a missing entry and one of the wrong type both get
    // the message that lists the expected fields.
    const auto debris = json.find("debris");
    if (debris == json.end() || !debris->is_object())
        Scriptable::FailContent(path, "debris", "must be an object with \"mass\" and \"dissolveAfter\"");
    const Scriptable::ContentObject debrisEntry = base.Object("debris", {"mass", "dissolveAfter"});
    content.debrisMass = static_cast<float>(debrisEntry.Number("mass"));
    // Tested after narrowing to float, so a tiny positive number that rounds to 0, such as 1e-50,
    // is refused as well. Written as "not more than 0" so that a value that compares with nothing
    // would fail too.
    if (!(content.debrisMass > 0) || content.debrisMass > 1000)
        Scriptable::FailContent(path, "debris.mass", "must be more than 0 and at most 1000 (kilograms)");
    content.dissolveAfter = static_cast<float>(debrisEntry.Number("dissolveAfter"));
    // Of the negative numbers only exactly -1 is accepted, so -0.5 is an error rather than another
    // way to say never. Both ends of the range are allowed.
    if (content.dissolveAfter != -1 &&
        !(content.dissolveAfter >= 0 && content.dissolveAfter <= MAX_DISSOLVE_AFTER))
        Scriptable::FailContent(path, "debris.dissolveAfter", "must be from 0 to 2 (seconds), or -1: never");
    return content;
}

// Loads the player's file first; if it fails, the opponent's is not read. The results become
// constant shared objects, so templates can hold them without copying.
BaseContent LoadBaseContent(const std::string& contentRoot) {
    const fs::path arena = fs::path(contentRoot) / "Arena";
    BaseContent content;
    content.player =
        std::make_shared<const BaseTemplateContent>(LoadBaseTemplate((arena / "PlayerBase.json").string()));
    content.enemy =
        std::make_shared<const BaseTemplateContent>(LoadBaseTemplate((arena / "EnemyBase.json").string()));
    return content;
}

engine::Template BaseTemplate(std::shared_ptr<const BaseTemplateContent> content, Managers::Turn side) {
    // Takes the first root without a test, so the content must come from LoadBaseTemplate, which
    // insists on exactly one. The name is copied out before the content moves into the function.
    const engine::assets::Model& model = content->model->GetModel();
    std::string name = model.nodes.at(static_cast<std::size_t>(model.roots.front())).name;
    return {std::move(name), [content = std::move(content), side](engine::Scene& scene) -> engine::Object& {
                return BuildBase(scene, content, side);
            }};
}

// The three layers are switched together because building asks about them separately: pieces look
// at the debris layer and blocks at the step layer. Switching one alone could leave blocks that
// nothing lands on, or pieces with nothing to land on. BASE_SOLID_LAYER is left as it is.
void SimulateDebris(engine::physics::PhysicsWorld& world, bool simulate) {
    world.SetSimulateLayer(BASE_DEBRIS_LAYER, simulate);
    world.SetSimulateLayer(BASE_STEP_LAYER, simulate);
    world.SetSimulateLayer(BASE_TRIGGER_LAYER, simulate);
}

Controllers::BaseController& BuildBases(engine::Scene& scene, engine::Object& arena,
                                        const BaseContent& content) {
    auto& world = engine::physics::PhysicsWorld::Of(scene);
    // A layer's pieces start out packed against each other, so without this their touching boxes
    // would push them apart on top of the burst.
    world.IgnoreLayerCollision(BASE_DEBRIS_LAYER, BASE_DEBRIS_LAYER);
    world.IgnoreLayerCollision(BASE_TRIGGER_LAYER, BASE_TRIGGER_LAYER);
    world.IgnoreLayerCollision(BASE_TRIGGER_LAYER, BASE_SOLID_LAYER);
    world.IgnoreLayerCollision(BASE_TRIGGER_LAYER, BASE_DEBRIS_LAYER);
    // Goes through every layer so that blocks ignore all but one: for layer 11 the last argument
    // is true and the pair is ignored, for layer 12 it is false and they collide. Layer 14 is
    // covered too, so blocks ignore each other, and layer 13 completes the triggers' rules above.
    for (int layer = 0; layer < engine::physics::Collider::LAYER_COUNT; ++layer)
        world.IgnoreLayerCollision(BASE_STEP_LAYER, layer, layer != BASE_DEBRIS_LAYER);

    // Set inside the build function and dereferenced after it, which relies on the build running
    // that function before it returns.
    Controllers::BaseController* controller = nullptr;
    scene.Build([&] {
        engine::Object& holder = scene.CreateObject("BaseController", &arena);
        controller = &holder.AddComponent<Controllers::BaseController>();
        controller->_playerBasePrefab = BaseTemplate(content.player, Managers::Turn::Player);
        controller->_enemyBasePrefab = BaseTemplate(content.enemy, Managers::Turn::Enemy);
        // Instantiates a base under the controller's object and replaces the name taken from the
        // model's root with the one the controller defines. The position is set after parenting;
        // the two calls below put the bases at x = -1.3 and x = 1.3, 2.6 units apart.
        const auto place = [&](const engine::Template& prefab, const char* name, float x) {
            engine::Object& base = scene.Instantiate(prefab, &holder);
            base.SetName(name);
            base.SetPosition({x, 0.0f, 0.0f});
            return base.GetComponent<Environment::PlayerBase>();
        };
        controller->_playerBase = place(controller->_playerBasePrefab,
                                        Controllers::BaseController::PLAYER_BASE_NAME, -BASE_OFFSET_X);
        controller->_enemyBase =
            place(controller->_enemyBasePrefab, Controllers::BaseController::ENEMY_BASE_NAME, BASE_OFFSET_X);
        controller->_enemyBase->Owner().SetActive(false);
    });
    return *controller;
}

}  // namespace tarvel::SceneSetup
