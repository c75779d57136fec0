/*
 * Derives the light's direction from its owner's rotation and keeps enabled lights in one list
 * shared by all scenes. OnEnable appends and OnDisable erases, preserving the order of the rest,
 * so Active can return the first match for a scene.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Scene.h"

namespace engine::render {
namespace {

std::vector<DirectionalLight*>& LiveLights() {
    static std::vector<DirectionalLight*> live;
    return live;
}

}  // namespace

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(Owner().Rotation() * glm::vec3(0.0f, 0.0f, -1.0f));
}

DirectionalLight* DirectionalLight::Active(const Scene& scene) {
    for (DirectionalLight* light : LiveLights())
        if (&light->GetScene() == &scene)
            return light;
    return nullptr;
}

void DirectionalLight::OnEnable() {
    LiveLights().push_back(this);
}

void DirectionalLight::OnDisable() {
    std::erase(LiveLights(), this);
}

}  // namespace engine::render
