#pragma once
/// The arena's 3D world: the arena model with its floor, the sun, the camera on the camera rig (kept
/// to the arena's width on every screen shape), the physics world, the two bases, and the character
/// controller with the scene's initial characters, which fix where the two sides stand. The player
/// stands on the left (x < 0), the opponent on the right, each on its base, facing each other.

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"

namespace tarvel::SceneSetup {

struct SceneContent;

/// The arena's physics layers. The characters' own boxes touch neither each other nor any body part
/// (a part lies inside its character's box); the parts touch everything else.
struct ArenaLayers {
    static constexpr int DEFAULT = 0;
    static constexpr int CHARACTER = 8;
    static constexpr int CHARACTER_PART = 9;
};

/// Where things stand (world units; the floor's top is y = 0).
struct ArenaPlaces {
    /// The bases' origins, on the floor.
    static constexpr glm::vec3 PLAYER_BASE{-1.3f, 0.0f, 0.0f};
    static constexpr glm::vec3 ENEMY_BASE{1.3f, 0.0f, 0.0f};
    /// The top of a base's pedestal above the base's origin: where a landed character's feet are.
    static constexpr float PEDESTAL_TOP = 1.0f;
    /// Half the width of a base's plinth, the widest part of a base, as the models have it.
    static constexpr float BASE_HALF_WIDTH = 0.63f;
    /// How far above the pedestal a character appears, to drop onto it.
    static constexpr float DROP_HEIGHT = 0.35f;
    /// How far each character turns from facing the camera toward the other one, in degrees.
    static constexpr float FACING_DEGREES = 55.0f;
};

/// The arena's light: the sun, with the renderer's own colour, strength and ambient, shining from the
/// upper left and a little from the camera's side. The characters' icons are lit by it too.
struct ArenaLight {
    /// The direction the sunlight travels in (not unit length).
    static constexpr glm::vec3 SUN_DIRECTION{0.8f, -0.9f, -0.3f};
};

/// Builds the arena into `scene` (inside its build) and puts the camera below `cameraRig`, the object
/// the camera rig's state machine moves. After the battle screen: the arena's controllers follow the
/// keyboard's events from their first frame.
void BuildArenaScene(engine::Scene& scene, const SceneContent& content, engine::Object& cameraRig);

}  // namespace tarvel::SceneSetup
