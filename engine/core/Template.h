#pragma once
/// Templates ("prefabs"): named builders of a fresh object tree. `Scene::Instantiate` builds one.

#include <functional>
#include <string>

namespace engine {

class Object;
class Scene;

/// A named builder of a fresh object tree. `build` makes the tree at the scene root, with the root's
/// local transform as the template defines it, and returns the root.
struct Template {
    std::string name;
    std::function<Object&(Scene&)> build;
};

}  // namespace engine
