#pragma once
/// The two bases as content: Arena/PlayerBase.json and Arena/EnemyBase.json each name the nodes of
/// their model (a .glb beside them) that make up a base, and the numbers of its physics:
///
///   {
///     "model": "PlayerBase.glb",
///     "parts": [{"node": "Pedestal", "tag": "Base"}, {"node": "Column"}, {"node": "Plinth"}],
///     "layers": [{"node": "Layer0", "fracturedCopy": "Layer0Fractured",
///                 "explosionForce": 60, "explosionRadius": 2, "explosionUpward": 0.4}, ...],
///     "debris": {"mass": 0.4, "dissolveAfter": 1.0}
///   }
///
/// Every named node is a child of the model's one top node (the base's root). `parts` stay whole:
/// each gets a solid box collider of its mesh's bounds (and its `tag`, if any). `layers` break off
/// in list order, and every layer node of the model (`Layer<digits>`) must be listed. A standing
/// layer gets a trigger box of its mesh's bounds, and is solid through one box child per piece of its
/// `fracturedCopy`: the holder of the layer's pieces (children with meshes). The copy makes each
/// piece a rigid body of `debris.mass` kilograms with a box collider of its mesh's bounds, bursts
/// them apart with the layer's explosion numbers (whole numbers from 0, and any upward modifier) and
/// dissolves them from `debris.dissolveAfter` seconds on (0 to 2, or -1: never). The holders are not
/// part of a standing base.
///
/// Physics layers: the parts on BASE_SOLID_LAYER, the layers' triggers on BASE_TRIGGER_LAYER, the
/// pieces on BASE_DEBRIS_LAYER and the standing layers' blocks on BASE_STEP_LAYER. Pieces pass
/// through each other; the blocks meet only the pieces (nothing else comes near a ring that still
/// stands); the triggers touch only what is on other layers (the floor), so a standing layer touches
/// nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ModelTemplate.h"
#include "game/controllers/BaseController.h"
#include "game/managers/Turn.h"

namespace tarvel::SceneSetup {

inline constexpr int BASE_SOLID_LAYER = 11;
inline constexpr int BASE_DEBRIS_LAYER = 12;
inline constexpr int BASE_TRIGGER_LAYER = 13;
inline constexpr int BASE_STEP_LAYER = 14;

/// Where the bases stand, on the floor: the player's on the left, the opponent's on the right.
inline constexpr float BASE_OFFSET_X = 1.3f;

/// One breakable layer as its base file gives it.
struct BaseLayerContent {
    std::string node;
    std::string fracturedCopy;
    int explosionForce = 0;
    int explosionRadius = 0;
    float explosionUpward = 0;
};

/// A part that stays: a solid box, tagged.
struct BasePartContent {
    std::string node;
    std::string tag;  ///< empty: untagged
};

/// One base file, checked.
struct BaseTemplateContent {
    std::string file;
    std::shared_ptr<const engine::render::ModelTemplate> model;
    std::vector<BasePartContent> parts;
    std::vector<BaseLayerContent> layers;
    float debrisMass = 1;
    float dissolveAfter = -1;
};

struct BaseContent {
    std::shared_ptr<const BaseTemplateContent> player;  ///< Arena/PlayerBase.json
    std::shared_ptr<const BaseTemplateContent> enemy;   ///< Arena/EnemyBase.json
};

/// Reads and checks both base files under the content root, with their models. Throws
/// Scriptable::ContentError naming the file, the entry and the rule.
BaseContent LoadBaseContent(const std::string& contentRoot);
/// Reads and checks one base file.
BaseTemplateContent LoadBaseTemplate(const std::string& path);

/// The template of a whole standing base of `side`, named after the model's root.
engine::Template BaseTemplate(std::shared_ptr<const BaseTemplateContent> content, Managers::Turn side);

/// Whether the physics of breaking takes part in the world (it does unless set): the pieces of broken
/// layers, the blocks of the standing ones that only they meet, and the layers' floor triggers (only
/// a layer moved by physics reaches the floor). Left out, the pieces still appear and go on time, and
/// stay where they appear; the parts the characters stand on stay in. Set it before play: what is
/// made while the debris is left out is made without it (pieces without bodies, layers without
/// blocks), so a change shows on the bases and copies made after it.
void SimulateDebris(engine::physics::PhysicsWorld& world, bool simulate);

/// Builds the bases under `arena`: an object "BaseController" with the controller, holding the
/// player's base ("PlayerBase", at x = -BASE_OFFSET_X) and the opponent's ("EnemyBase", at
/// x = +BASE_OFFSET_X), both on the floor (y = 0); the opponent's stays hidden until the first word,
/// as after going to the menu. Sets the bases' layer matrix in the scene's PhysicsWorld, which must
/// exist. Call it after the battle screen is built (the controller follows the keyboard's events
/// from its first enable). Returns the controller.
Controllers::BaseController& BuildBases(engine::Scene& scene, engine::Object& arena,
                                        const BaseContent& content);

}  // namespace tarvel::SceneSetup
