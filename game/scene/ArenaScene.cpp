#include "game/scene/ArenaScene.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelTemplate.h"
#include "game/characters/CharacterUtils.h"
#include "game/controllers/CharacterController.h"
#include "game/scene/BaseTemplates.h"
#include "game/scene/GameScene.h"
#include "game/utils/CameraSizeAdjuster.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;

// The camera: an orthographic view from the front, a little from above, that keeps the arena's width
// on every screen shape.
constexpr float CAMERA_PITCH_DEGREES = 18.0f;
constexpr float CAMERA_DISTANCE = 12.0f;
/// Half the arena's width the camera shows, whatever the screen's shape.
constexpr float HALF_VISIBLE_WIDTH = 2.3f;

/// Bounds of the meshes of one node, in the node's space.
void MeshBounds(const engine::assets::Model& model, int node, glm::vec3& min, glm::vec3& max) {
    min = glm::vec3(std::numeric_limits<float>::max());
    max = glm::vec3(std::numeric_limits<float>::lowest());
    const int mesh = model.nodes.at(static_cast<std::size_t>(node)).mesh;
    if (mesh < 0)
        return;
    for (const auto& primitive : model.meshes.at(static_cast<std::size_t>(mesh)).primitives)
        for (const glm::vec3& position : primitive.positions) {
            min = glm::min(min, position);
            max = glm::max(max, position);
        }
}

Object& BuildArenaModel(engine::Scene& scene, const engine::render::ModelTemplate& arena) {
    Object& root = arena.Instantiate(scene);
    for (Object* prop : root.Children()) {
        // The ground and the far hills only take shadows: their own would fall on nothing that shows.
        if (prop->Name() == "Floor" || prop->Name().rfind("Hill", 0) == 0)
            for (auto* renderer : prop->GetComponentsInChildren<engine::render::MeshRenderer>(true))
                renderer->SetCastsShadows(false);
    }
    Object* floor = root.FindChild("Floor");
    glm::vec3 min, max;
    MeshBounds(arena.GetModel(), arena.GetModel().FindNode("Floor"), min, max);
    floor->AddComponent<engine::physics::BoxCollider>(max - min, (min + max) * 0.5f);
    return root;
}

void BuildSun(engine::Scene& scene) {
    Object& sun = scene.CreateObject("Sun");
    sun.SetRotation(engine::render::LookRotation(ArenaLight::SUN_DIRECTION));
    sun.AddComponent<engine::render::DirectionalLight>();
}

/// What the camera must show on every screen shape: both bases, and both characters standing on them
/// with room for the largest of them, heads included.
std::vector<Utils::CameraSizeAdjuster::FramedBox> FramedByTheCamera(const CharacterTemplates& templates) {
    const CharacterTemplates::Room room = templates.StandingRoom();
    std::vector<Utils::CameraSizeAdjuster::FramedBox> framed;
    for (const glm::vec3& base : {ArenaPlaces::PLAYER_BASE, ArenaPlaces::ENEMY_BASE}) {
        const glm::vec3 plinth(ArenaPlaces::BASE_HALF_WIDTH, 0.0f, ArenaPlaces::BASE_HALF_WIDTH);
        framed.push_back({base - plinth, base + plinth + glm::vec3(0.0f, ArenaPlaces::PEDESTAL_TOP, 0.0f)});
        const glm::vec3 feet = base + glm::vec3(0.0f, ArenaPlaces::PEDESTAL_TOP, 0.0f);
        framed.push_back({feet - glm::vec3(room.radius, 0.0f, room.radius),
                          feet + glm::vec3(room.radius, room.height, room.radius)});
    }
    return framed;
}

void BuildCamera(engine::Scene& scene, Object& rig, const SceneContent& content) {
    Object& cameraObject = scene.CreateObject("Camera", &rig);
    const float pitch = glm::radians(CAMERA_PITCH_DEGREES);
    cameraObject.SetLocalPosition(
        {0.0f, CAMERA_DISTANCE * std::sin(pitch), CAMERA_DISTANCE * std::cos(pitch)});
    cameraObject.SetLocalRotation(glm::angleAxis(-pitch, glm::vec3(1.0f, 0.0f, 0.0f)));
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.SetClipPlanes(0.5f, 40.0f);
    camera.SetFog(14.0f, 30.0f, 0.3f);
    auto& adjuster = cameraObject.AddComponent<Utils::CameraSizeAdjuster>();
    adjuster.camera = camera;
    adjuster.squareScreenCameraSize = HALF_VISIBLE_WIDTH;
    adjuster.framed = FramedByTheCamera(*content.characterTemplates);
}

/// Where a side's character appears: above its base's pedestal, turned toward the other side.
glm::vec3 SpawnPlace(const glm::vec3& base) {
    return base + glm::vec3(0.0f, ArenaPlaces::PEDESTAL_TOP + ArenaPlaces::DROP_HEIGHT, 0.0f);
}
glm::quat Facing(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

void BuildCharacters(engine::Scene& scene, const SceneContent& content, Object& arena) {
    const Characters::CharacterContent& characters = *content.characters;
    Object& object = scene.CreateObject("CharacterController", &arena);
    auto& controller = object.AddComponent<Controllers::CharacterController>();
    for (const std::string& name : characters.opponents)
        controller._enemyPrefabs.push_back(content.characterTemplates->Resolve(name));
    // The scene's initial characters: the one a new player starts with, and the weakest opponent,
    // hidden as after a battle left for the menu. They fix the two places.
    const engine::Template player = content.characterTemplates->Resolve(characters.catalogue.front().prefab);
    Object& playerObject = scene.Instantiate(player, &object, SpawnPlace(ArenaPlaces::PLAYER_BASE),
                                             Facing(ArenaPlaces::FACING_DEGREES));
    playerObject.SetName(Controllers::CharacterController::PLAYER_OBJECT_NAME);
    Object& enemyObject =
        scene.Instantiate(controller._enemyPrefabs.front(), &object, SpawnPlace(ArenaPlaces::ENEMY_BASE),
                          Facing(-ArenaPlaces::FACING_DEGREES));
    enemyObject.SetName(Controllers::CharacterController::ENEMY_OBJECT_NAME);
    enemyObject.SetActive(false);
    controller._playerAnimator = playerObject.GetComponent<Characters::CharacterAnimator>();
    controller._enemyAnimator = enemyObject.GetComponent<Characters::CharacterAnimator>();
}

}  // namespace

void BuildArenaScene(engine::Scene& scene, const SceneContent& content, Object& cameraRig) {
    auto& physics = scene.AddSystem<engine::physics::PhysicsWorld>();
    physics.IgnoreLayerCollision(ArenaLayers::CHARACTER, ArenaLayers::CHARACTER);
    physics.IgnoreLayerCollision(ArenaLayers::CHARACTER, ArenaLayers::CHARACTER_PART);

    Object& arena = BuildArenaModel(scene, *content.arena);
    BuildSun(scene);
    BuildCamera(scene, cameraRig, content);

    // The bases stand under the characters; their pedestals, tagged "Base", are what they land on.
    BuildBases(scene, arena, content.bases);

    BuildCharacters(scene, content, arena);
}

}  // namespace tarvel::SceneSetup
