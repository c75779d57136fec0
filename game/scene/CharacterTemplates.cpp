/*
 * Turns the character template files into blueprints and builds characters from them. Loading
 * merges each template over the shared defaults, reads its model and clips, sizes the colliders
 * from the meshes and checks the names that tie these together, so that a mistake in the content
 * shows at load and not at a spawn. Resolve then wraps a blueprint in an engine template, whose
 * function runs Build for each copy. Blueprints are constant once read and are shared by pointer,
 * as are the models and clips behind them. StandingRoom answers from the same blueprints how much
 * space the largest characters take.
 */
#include "game/scene/CharacterTemplates.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/NodeClip.h"
#include "engine/assets/Model.h"
#include "engine/core/Fatal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ModelTemplate.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/CharacterPhysics.h"
#include "game/scene/ArenaScene.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::SceneSetup {

using engine::physics::Constraints;
using Json = nlohmann::json;

// The numbers here are also the fallbacks ReadBody uses for fields the content leaves out.
// `constraints` has no such fallback: after the merge it must be given.
struct BodySettings {
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    Constraints constraints = Constraints::None;
};

/// What one template builds, worked out once from its content and its model.
class CharacterBlueprint {
public:
    // A child of the model's root that gets a body and a collider of its own. `box` chooses the
    // shape: `size` and `center` are filled either way, while `hull` stays empty for a box.
    struct Part {
        std::string node;
        BodySettings body;
        bool box = true;
        glm::vec3 size{0.0f};  ///< the box's, in the part's space
        glm::vec3 center{0.0f};
        std::vector<glm::vec3> hull;  ///< the convex hull's points, in the part's space
        int layer = 0;
    };

    std::string name;
    std::shared_ptr<const engine::render::ModelTemplate> model;
    std::shared_ptr<const engine::AnimatorController> controller;
    std::shared_ptr<const engine::ClipLibrary> clips;
    std::string tag;
    BodySettings rootBody;
    glm::vec3 rootBoxSize{0.0f};
    glm::vec3 rootBoxCenter{0.0f};
    int rootLayer = 0;
    std::vector<Part> parts;

    engine::Object& Build(engine::Scene& scene) const;
};

namespace {

// Starts inside out, with `min` at the largest float and `max` at the lowest, so the first point
// added sets both. It has to be lowest(), because min() is the smallest positive float and would
// spoil bounds that lie wholly below zero.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    void Add(const glm::vec3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    // One axis is enough, because Add moves the three together.
    bool Empty() const { return min.x > max.x; }
};

Json ReadJson(const std::string& path) {
    Json json = Scriptable::ReadContentJson(path);
    // Must be settled before any merge: merge_patch with something other than an object would
    // replace the defaults as a whole.
    if (!json.is_object())
        Scriptable::FailContent(path, "file", "must be a JSON object");
    return json;
}

/// Reads the fields of one entry, each checked for its kind, through the content field readers: an
/// entry refuses the keys it does not know.
class Fields {
public:
    Fields(const std::string& file, std::string entry, const Json& json,
           std::initializer_list<std::string_view> keys)
        : _object(json, file, std::move(entry), keys) {}

    const Json* Find(const std::string& field) const { return _object.Find(field); }
    std::string Text(const std::string& field) const {
        // A missing field, another kind of value and an empty text fail alike. As in the other
        // readers here, the value is used right after the check, which relies on Fail not
        // returning.
        const Json* value = Find(field);
        if (!value || !value->is_string() || value->get<std::string>().empty())
            _object.Fail(field, "must be a text, not empty");
        return value->get<std::string>();
    }
    // The fallback stands in for an absent field only; a value that is there but wrong is an
    // error. `positive` also refuses zero, which a mass needs and a drag does not.
    float Number(const std::string& field, float fallback, bool positive) const {
        const Json* value = Find(field);
        if (!value)
            return fallback;
        if (!value->is_number() || (positive ? value->get<double>() <= 0 : value->get<double>() < 0))
            _object.Fail(field, positive ? "must be a number above 0" : "must be a number, 0 or more");
        return value->get<float>();
    }
    Fields Object(const std::string& field, std::initializer_list<std::string_view> keys) const {
        const Json* value = Find(field);
        if (!value)
            _object.Fail(field, "is missing");
        // The nested entry carries its full path along, so a failure deep inside names the place
        // from the top of the file.
        return Fields(_object.File(), Path(field), *value, keys);
    }
    template <class T>
    T Choice(const std::string& field, const std::vector<std::pair<std::string, T>>& choices) const {
        // Text has already refused a missing or empty value, so what fails below is an unknown
        // name, and the message lists the names allowed.
        const std::string text = Text(field);
        for (const auto& [name, value] : choices)
            if (name == text)
                return value;
        std::string names;
        for (const auto& choice : choices) names += (names.empty() ? "" : ", ") + choice.first;
        _object.Fail(field, "must be one of " + names + ", not '" + text + "'");
    }
    std::string Path(const std::string& field) const { return _object.Entry(field); }

private:
    Scriptable::ContentObject _object;
};

/// The keys of a rigid body's and a collider's settings.
const std::initializer_list<std::string_view> BODY_KEYS = {"mass", "drag", "angularDrag", "constraints"};
const std::initializer_list<std::string_view> COLLIDER_KEYS = {"shape", "layer"};

/// Checks the keys of one template file as written, before it is merged over the defaults, so that an
/// unknown key is reported against the file that holds it.
void CheckTemplateKeys(const Json& json, const std::string& file) {
    // Looks at the entries that are present and lets missing ones pass, since the defaults may
    // supply them. What is required is checked after the merge.
    const Scriptable::ContentObject top(json, file, "", {"model", "animator", "root", "parts"});
    const auto checkBody = [](const Scriptable::ContentObject& holder) {
        if (holder.Has("rigidBody"))
            holder.Object("rigidBody", BODY_KEYS);
        if (holder.Has("collider"))
            holder.Object("collider", COLLIDER_KEYS);
    };
    if (top.Has("root"))
        checkBody(top.Object("root", {"tag", "rigidBody", "collider"}));
    if (!top.Has("parts"))
        return;
    // The keys under "parts" are node names of a model not yet loaded, so any are accepted here
    // and their contents alone are checked. ReadBlueprint compares the names with the model at its
    // end.
    const Scriptable::ContentObject parts = Scriptable::ContentObject::AnyKeys(json["parts"], file, "parts");
    for (const std::string& part : parts.Keys())
        checkBody(Scriptable::ContentObject(json["parts"][part], file, parts.Entry(part),
                                            {"rigidBody", "collider"}));
}

BodySettings ReadBody(const Fields& fields) {
    BodySettings body;
    body.mass = fields.Number("mass", body.mass, true);
    body.drag = fields.Number("drag", body.drag, false);
    body.angularDrag = fields.Number("angularDrag", body.angularDrag, false);
    body.constraints =
        fields.Choice<Constraints>("constraints", {{"None", Constraints::None},
                                                   {"FreezeRotationZ", Constraints::FreezeRotationZ},
                                                   {"FreezeAll", Constraints::FreezeAll}});
    return body;
}

int ReadLayer(const Fields& fields) {
    return fields.Choice<int>("layer", {{"Default", ArenaLayers::DEFAULT},
                                        {"Character", ArenaLayers::CHARACTER},
                                        {"CharacterPart", ArenaLayers::CHARACTER_PART}});
}

/// The node's transform in its parent's space.
glm::mat4 LocalMatrix(const engine::assets::Node& node) {
    // The factors apply from right to left: scale, then rotation, then translation. With scale 2,
    // no rotation and translation (0, 3, 0), the point (1, 0, 0) lands on (2, 3, 0).
    return glm::translate(glm::mat4(1.0f), node.translation) * glm::toMat4(node.rotation) *
           glm::scale(glm::mat4(1.0f), node.scale);
}

// Adds nothing for a negative `mesh`, which marks a node without one. `points` may be null when
// the bounds are enough.
void AddMeshPoints(const engine::assets::Model& model, int mesh, const glm::mat4& toSpace, Bounds& bounds,
                   std::vector<glm::vec3>* points) {
    if (mesh < 0)
        return;
    for (const auto& primitive : model.meshes[static_cast<std::size_t>(mesh)].primitives)
        for (const glm::vec3& position : primitive.positions) {
            const glm::vec3 point = glm::vec3(toSpace * glm::vec4(position, 1.0f));
            bounds.Add(point);
            if (points)
                points->push_back(point);
        }
}

/// Bounds of the node's meshes and of everything below it, in the space `toSpace` maps into.
void AddTreeBounds(const engine::assets::Model& model, int index, const glm::mat4& toSpace, Bounds& bounds) {
    const engine::assets::Node& node = model.nodes[static_cast<std::size_t>(index)];
    AddMeshPoints(model, node.mesh, toSpace, bounds, nullptr);
    // `toSpace` already holds the node's own placement, so each child adds just its local matrix.
    // A caller that passes the identity for the first node therefore gets bounds in that node's
    // own space, with its own transform left out.
    for (const int child : node.children)
        AddTreeBounds(model, child, toSpace * LocalMatrix(model.nodes[static_cast<std::size_t>(child)]),
                      bounds);
}

/// The points that stick out furthest along 26 directions (the faces, edges and corners of a cube),
/// each once: a hull of these few is close to the hull of all, and cheap for the physics to take on
/// at every spawn.
std::vector<glm::vec3> HullPoints(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> extremes;
    if (points.empty())
        return extremes;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0)
                    continue;
                // The direction is not normalised and need not be: its length scales the products
                // being compared alike.
                const glm::vec3 direction(static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(z));
                const glm::vec3* best = &points.front();
                // The strict comparison keeps the first of several equally far points. On a plain
                // box the direction (1, 0, 0) ties four corners and takes one of them, and the
                // eight corner directions then bring in each corner, so the result is 8 points and
                // not 26.
                for (const glm::vec3& point : points)
                    if (glm::dot(point, direction) > glm::dot(*best, direction))
                        best = &point;
                if (std::find(extremes.begin(), extremes.end(), *best) == extremes.end())
                    extremes.push_back(*best);
            }
    return extremes;
}

/// The path of every node below `node`, by index: child names separated by '/' ("" is `node` itself).
void NodePaths(const engine::assets::Model& model, int node, const std::string& path,
               std::map<int, std::string>& paths) {
    paths[node] = path;
    for (const int child : model.nodes[static_cast<std::size_t>(node)].children) {
        const std::string& name = model.nodes[static_cast<std::size_t>(child)].name;
        // The test for an empty path keeps a leading '/' away: a child "Body" of the start gets
        // "Body", and its child "Arm" gets "Body/Arm".
        NodePaths(model, child, path.empty() ? name : path + "/" + name, paths);
    }
}

/// The model's animations as clips of the objects of a copy whose root is `top`.
engine::ClipLibrary ClipsOf(const engine::assets::Model& model, int top) {
    using engine::assets::AnimationPath;
    std::map<int, std::string> paths;
    NodePaths(model, top, "", paths);
    engine::ClipLibrary clips;
    for (const engine::assets::Animation& animation : model.animations) {
        std::vector<engine::NodeChannel> channels;
        for (const engine::assets::AnimationChannel& source : animation.channels) {
            const auto path = paths.find(source.node);
            if (path == paths.end())
                continue;  // a node outside the character's tree
            engine::NodeChannel channel;
            channel.node = path->second;
            // Whatever is neither translation nor rotation is taken as scale, and below, whatever
            // is not a step is taken as linear. A new kind in the model reader would have to be
            // told apart here.
            channel.path = source.path == AnimationPath::Translation ? engine::NodeChannel::Path::Translation
                           : source.path == AnimationPath::Rotation  ? engine::NodeChannel::Path::Rotation
                                                                     : engine::NodeChannel::Path::Scale;
            channel.interpolation = source.interpolation == engine::assets::Interpolation::Step
                                        ? engine::NodeChannel::Interpolation::Step
                                        : engine::NodeChannel::Interpolation::Linear;
            channel.times = source.times;
            // The model keeps each key as four numbers, but only a rotation, a quaternion, uses
            // the fourth. The channel wants them packed, so two translation keys (1, 2, 3) and (4,
            // 5, 6) become 1, 2, 3, 4, 5, 6.
            const int size = source.path == AnimationPath::Rotation ? 4 : 3;
            for (const glm::vec4& value : source.values)
                for (int i = 0; i < size; ++i) channel.values.push_back(value[i]);
            channels.push_back(std::move(channel));
        }
        // Clips are filed by the animation's name, so a later animation of the same name takes the
        // place of an earlier one.
        clips[animation.name] = engine::ClipFromChannels(animation.name, channels);
    }
    return clips;
}

/// A model file read once, with its clips.
struct LoadedModel {
    std::shared_ptr<const engine::render::ModelTemplate> model;
    std::shared_ptr<const engine::ClipLibrary> clips;
};

// Reads one template from file to finished blueprint. `models` is filled along the way and carries
// each model over to the next template that names it. Any mistake is reported against the
// template's file, even where a model or a clip raised it.
std::shared_ptr<const CharacterBlueprint> ReadBlueprint(
    const std::string& root, const std::string& name, const Json& defaults,
    const std::map<std::string, std::shared_ptr<const engine::AnimatorController>>& controllers,
    std::map<std::string, LoadedModel>& models) {
    const std::string file = root + "/Characters/Templates/" + name + ".json";
    const Json written = ReadJson(file);
    CheckTemplateKeys(written, file);
    Json merged = defaults;
    // The merge goes field by field: defaults of mass 2 and drag 1 under a template with drag 0.5
    // give mass 2 and drag 0.5. A null in the template removes the default's field instead of
    // overriding it.
    merged.merge_patch(written);
    const Fields fields(file, "", merged, {"model", "animator", "root", "parts"});

    auto blueprint = std::make_shared<CharacterBlueprint>();
    blueprint->name = name;
    const std::string modelName = fields.Text("model");
    if (modelName.find_first_of("/\\") != std::string::npos)
        Scriptable::FailContent(file, "model", "must be a plain name, not a path");
    // Creates an empty entry on first use. The model and its clips are filled in separately below,
    // each once, and later templates with the same model find them ready.
    LoadedModel& loaded = models[modelName];
    const std::string modelPath = root + "/Characters/Models/" + modelName + ".glb";
    if (!loaded.model) {
        try {
            loaded.model = engine::render::ModelTemplate::Load(modelPath);
        } catch (const engine::assets::ModelError& error) {
            Scriptable::FailContent(file, "model", error.what());
        }
    }
    const engine::assets::Model& source = loaded.model->GetModel();
    // The clip paths, the character's box and the search for body parts all start from this one
    // node.
    if (source.roots.size() != 1)
        Scriptable::FailContent(file, "model", "the model must have one root node, at the character's feet");
    const int top = source.roots.front();
    if (!loaded.clips) {
        try {
            loaded.clips = std::make_shared<const engine::ClipLibrary>(ClipsOf(source, top));
        } catch (const std::runtime_error& error) {
            Scriptable::FailContent(file, "model", modelPath + ": " + error.what());
        }
    }
    blueprint->model = loaded.model;
    blueprint->clips = loaded.clips;

    const std::string animator = fields.Text("animator");
    const auto controller = controllers.find(animator);
    if (controller == controllers.end())
        Scriptable::FailContent(file, "animator",
                                "names no state machine: Animations/" + animator + ".json is not loaded");
    blueprint->controller = controller->second;
    try {
        // Checked for each template, because a state machine may be shared by characters whose
        // models bring different clips.
        blueprint->controller->CheckClips(*blueprint->clips, modelPath);
    } catch (const std::runtime_error& error) {
        Scriptable::FailContent(file, "animator", error.what());
    }

    const Fields rootFields = fields.Object("root", {"tag", "rigidBody", "collider"});
    // The tag is optional, but one that is written must not be empty.
    blueprint->tag = rootFields.Find("tag") ? rootFields.Text("tag") : "Untagged";
    blueprint->rootBody = ReadBody(rootFields.Object("rigidBody", BODY_KEYS));
    const Fields rootCollider = rootFields.Object("collider", COLLIDER_KEYS);
    if (rootCollider.Text("shape") != "box")
        Scriptable::FailContent(file, "root.collider.shape",
                                "must be \"box\": the character's collider is a box");
    blueprint->rootLayer = ReadLayer(rootCollider);
    // The identity puts the bounds in the root's own space, where the collider sits. Meshes at any
    // depth count, not just the body parts. Bounds from (-1, 0, -1) to (1, 4, 1) give a size of
    // (2, 4, 2) around the center (0, 2, 0).
    Bounds whole;
    AddTreeBounds(source, top, glm::mat4(1.0f), whole);
    if (whole.Empty())
        Scriptable::FailContent(file, "model", "the model has no mesh to size the character's collider by");
    blueprint->rootBoxSize = whole.max - whole.min;
    blueprint->rootBoxCenter = (whole.max + whole.min) * 0.5f;

    // Has to come before merged["parts"], because the subscript of a changeable JSON object would
    // add a missing key as null.
    if (!fields.Find("parts"))
        Scriptable::FailContent(file, "parts", "is missing");
    const Scriptable::ContentObject everyName =
        Scriptable::ContentObject::AnyKeys(merged["parts"], file, "parts");
    const Json& partsJson = merged["parts"];
    // The settings under "*" are the base for each part, and an entry with the part's name is laid
    // over them. If "*" says box and mass 1 and "Head" says convexHull, the head is a hull of mass
    // 1. As the files are merged beforehand, a part named in the defaults still wins over a "*" in
    // the template.
    const Json everyPart = partsJson.contains("*") ? partsJson["*"] : Json::object();
    std::set<std::string> partNames;
    for (const int child : source.nodes[static_cast<std::size_t>(top)].children) {
        const engine::assets::Node& node = source.nodes[static_cast<std::size_t>(child)];
        // Only a direct child of the root with a mesh is a body part. Meshes further down get no
        // body here, though they count in the character's box.
        if (node.mesh < 0)
            continue;
        partNames.insert(node.name);
        Json settings = everyPart;
        if (partsJson.contains(node.name))
            settings.merge_patch(partsJson[node.name]);
        const Fields part(file, everyName.Entry(node.name), settings, {"rigidBody", "collider"});
        CharacterBlueprint::Part built;
        built.node = node.name;
        built.body = ReadBody(part.Object("rigidBody", BODY_KEYS));
        const Fields collider = part.Object("collider", COLLIDER_KEYS);
        built.box = collider.Choice<bool>("shape", {{"box", true}, {"convexHull", false}});
        built.layer = ReadLayer(collider);
        Bounds own;
        std::vector<glm::vec3> points;
        // No transform is applied, because the collider is added to this very node and works in
        // its space.
        AddMeshPoints(source, node.mesh, glm::mat4(1.0f), own, &points);
        built.size = own.max - own.min;
        built.center = (own.max + own.min) * 0.5f;
        if (!built.box)
            built.hull = HullPoints(points);
        blueprint->parts.push_back(std::move(built));
    }
    // Catches a misspelt part, which would otherwise go unnoticed while the part ran on the "*"
    // settings. The merged entries are searched, so a part named in the defaults must exist in the
    // model of each template that inherits it.
    for (const auto& [partName, settings] : partsJson.items())
        if (partName != "*" && partName != "notes" && !partNames.count(partName))
            Scriptable::FailContent(
                file, "parts." + partName,
                "names no body part of model " + modelName + " (a child of its root with a mesh)");
    return blueprint;
}

}  // namespace

// Makes one copy: the model's objects first, then the root's body, collider, animator and
// character components, then a body and a collider for each part. The sizes and shapes were worked
// out at load, so no mesh is measured here.
engine::Object& CharacterBlueprint::Build(engine::Scene& scene) const {
    namespace physics = engine::physics;
    engine::Object& root = model->Instantiate(scene);
    root.SetTag(tag);
    const auto applyBody = [](physics::RigidBody& body, const BodySettings& settings) {
        body.SetMass(settings.mass);
        body.SetDrag(settings.drag);
        body.SetAngularDrag(settings.angularDrag);
        body.SetConstraints(settings.constraints);
    };
    auto& body = root.AddComponent<physics::RigidBody>();
    applyBody(body, rootBody);
    auto& collider = root.AddComponent<physics::BoxCollider>(rootBoxSize, rootBoxCenter);
    collider.SetLayer(rootLayer);
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(controller, clips);
    auto& characterAnimator = root.AddComponent<Characters::CharacterAnimator>();
    auto& characterPhysics = root.AddComponent<Characters::CharacterPhysics>();
    // The two character components refer to each other, so both are added before either is wired.
    characterAnimator._animator = animator;
    characterAnimator._collider = collider;
    characterAnimator._physics = characterPhysics;
    characterPhysics._rb = body;
    characterPhysics._characterAnimator = characterAnimator;

    for (const Part& part : parts) {
        // Used without a check, because ReadBlueprint took the part names from the children of the
        // model's root.
        engine::Object* object = root.FindChild(part.node);
        auto& partBody = object->AddComponent<physics::RigidBody>();
        applyBody(partBody, part.body);
        physics::Collider* partCollider = nullptr;
        if (part.box)
            partCollider = &object->AddComponent<physics::BoxCollider>(part.size, part.center);
        else
            partCollider = &object->AddComponent<physics::ConvexHullCollider>(part.hull);
        partCollider->SetLayer(part.layer);
    }
    return root;
}

// Stops at the first template that fails. The defaults are read and checked once for all names,
// and a name listed twice is read once. The map of models lives for this call only; afterwards the
// blueprints keep alive what they use.
CharacterTemplates CharacterTemplates::Load(
    const std::string& contentRoot, const std::vector<std::string>& names,
    const std::map<std::string, std::shared_ptr<const engine::AnimatorController>>& controllers) {
    const std::string defaultsFile = contentRoot + "/Characters/Templates/Default.json";
    const Json defaults = ReadJson(defaultsFile);
    CheckTemplateKeys(defaults, defaultsFile);
    std::map<std::string, LoadedModel> models;
    CharacterTemplates templates;
    for (const std::string& name : names)
        if (!templates._blueprints.count(name))
            templates._blueprints[name] = ReadBlueprint(contentRoot, name, defaults, controllers, models);
    return templates;
}

// Radius and height are the largest found, each on its own, so they may come from two different
// characters. With no templates the room keeps its initial values.
CharacterTemplates::Room CharacterTemplates::StandingRoom() const {
    Room room;
    for (const auto& [name, blueprint] : _blueprints) {
        const glm::vec3 half = blueprint->rootBoxSize * 0.5f;
        // A box set off the axis reaches further on one side, which is why the center's distance
        // is added to the half size. A size of (2, 4, 2) around (0.5, 2, 0) gives the corner (1.5,
        // 1), a radius of about 1.8 and a height of 4.
        const glm::vec3& center = blueprint->rootBoxCenter;
        // The farthest corner of the box's floor plan from the axis, however the character turns.
        const glm::vec2 corner(std::abs(center.x) + half.x, std::abs(center.z) + half.z);
        room.radius = std::max(room.radius, glm::length(corner));
        room.height = std::max(room.height, center.y + half.y);
    }
    return room;
}

engine::Template CharacterTemplates::Resolve(const std::string& name) const {
    const auto found = _blueprints.find(name);
    if (found == _blueprints.end())
        engine::Fatal("CharacterTemplates: no template named '" + name + "' was loaded");
    // The function keeps its own share of the blueprint, so a template handed out goes on working
    // after this CharacterTemplates is gone.
    std::shared_ptr<const CharacterBlueprint> blueprint = found->second;
    return {name, [blueprint](engine::Scene& scene) -> engine::Object& { return blueprint->Build(scene); }};
}

}  // namespace tarvel::SceneSetup
