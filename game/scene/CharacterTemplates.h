#pragma once
/// The characters' templates, made from content: Characters/Templates/<Name>.json names the model
/// (Characters/Models/<model>.glb), the state machine (Animations/<animator>.json, played on the
/// model's own clips), and the physics of the root and of the body parts. Every template file is
/// merged over Templates/Default.json field by field (a JSON merge patch), so a character's own file
/// names its model and only what differs:
///
///   { "model": "Chef",
///     "animator": "Character",
///     "root":  { "tag": "Character",
///                "rigidBody": { "mass": 1, "constraints": "FreezeRotationZ" },
///                "collider": { "shape": "box", "layer": "Character" } },
///     "parts": { "*":     { "rigidBody": { "mass": 0.15, "constraints": "FreezeAll" },
///                           "collider": { "shape": "convexHull", "layer": "CharacterPart" } },
///                "Torso": { "rigidBody": { "mass": 0.35 } } } }
///
/// A copy of a template is the model's object tree with, on its root: a RigidBody, a BoxCollider
/// around the whole model (the character's collider), an engine::Animator, a CharacterAnimator and a
/// CharacterPhysics wired to each other. Every body part (a child of the root with a mesh) gets a
/// RigidBody and a collider of its own mesh (not its children's: held props stick out): "*" gives
/// every part's settings, an entry named after a part changes them for that part. Rigid body fields:
/// "mass", "drag", "angularDrag", "constraints" ("None", "FreezeRotationZ", "FreezeAll"). Collider
/// fields: "shape" ("box": the mesh's bounds, "convexHull": its points) and "layer" (one of
/// ArenaLayers' names). "notes" fields are for people.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Template.h"

namespace tarvel::SceneSetup {

class CharacterBlueprint;

class CharacterTemplates {
public:
    /// Reads and checks the templates of `names` under the content root (Characters/Templates/);
    /// `controllers` are the state machines by name (Animations/). Throws Scriptable::ContentError
    /// naming the file, the entry and the rule.
    static CharacterTemplates Load(
        const std::string& contentRoot, const std::vector<std::string>& names,
        const std::map<std::string, std::shared_ptr<const engine::AnimatorController>>& controllers);

    /// The template of that name; a name that was not loaded is a programming error (fatal).
    engine::Template Resolve(const std::string& name) const;
    bool Has(const std::string& name) const { return _blueprints.count(name) != 0; }

    /// Room that every loaded character takes standing with its feet at the origin, turned any way
    /// about the vertical: up to `radius` from the vertical axis, and from the feet up to `height`.
    struct Room {
        float radius = 0.0f;
        float height = 0.0f;
    };
    Room StandingRoom() const;

private:
    std::map<std::string, std::shared_ptr<const CharacterBlueprint>> _blueprints;
};

}  // namespace tarvel::SceneSetup
