#pragma once
/// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and a list of
/// components. The scene owns every object; a parent owns its children. Code that keeps an object
/// beyond the current call holds a `Weak<Object>`.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Weak.h"

namespace engine {

class Component;
class Scene;

class Object final : public Tracked {
public:
    ~Object() override;

    // Identity
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    Scene& GetScene() const { return _scene; }
    /// True from the moment `Scene::Destroy` is asked for it; it stops updating at once.
    bool IsDestroying() const { return _destroying; }

    // Activity
    bool ActiveSelf() const { return _active; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Components below change to enabled or disabled (OnEnable / OnDisable) accordingly.
    void SetActive(bool active);

    // Hierarchy
    Object* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    Object& Child(std::size_t index) const { return *_children.at(index); }
    std::vector<Object*> Children() const;
    /// Moves the object under `parent` (nullptr: the scene root), as its last child. With
    /// `worldPositionStays` the world position and rotation are kept, otherwise the local ones.
    /// Moving an object under itself or one of its descendants is a programming error (`Fatal`).
    void SetParent(Object* parent, bool worldPositionStays = true);
    /// The first direct child with this name, or nullptr.
    Object* FindChild(std::string_view name) const;
    /// A descendant by a path of child names separated by '/' ("" is this object), or nullptr.
    Object* FindPath(std::string_view path);

    // Transform
    // World transforms are cached: a local change marks the object and everything below it stale,
    // and a stale one is worked out again when read, or in the frame's transform phase.
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale);
    const glm::mat4& LocalToWorld() const;
    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    /// False while a local change (here or above) waits to be worked into the cached world
    /// transform, by a read or by the frame's transform phase.
    bool TransformIsCurrent() const { return !_transformStale; }

    // Components
    /// Adds a component; it wakes at once if the object is active (after the build, inside one).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        component->_type = &typeid(T);
        // The frame loop visits only components whose class has per-frame work of its own.
        component->_updates = component->_updates && !InheritsUpdate<T>();
        component->_fixedUpdates = !InheritsFixedUpdate<T>();
        Attach(std::move(component));
        return added;
    }
    /// The first component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components)
            if (T* found = As<T>(*component))
                return found;
        return nullptr;
    }
    /// The first component of type T on this object or below it (depth first), or nullptr.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (T* found = GetComponent<T>())
            return found;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    /// Every component of type T on this object and below it, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    Object(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Whether T keeps Component's own empty hook. A class that overrides it names its own, which
    // has another type or (protected or private) cannot be named here: either way, not inherited.
    template <class T>
    static constexpr bool InheritsUpdate() {
        return requires {
            requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        };
    }
    template <class T>
    static constexpr bool InheritsFixedUpdate() {
        return requires {
            requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        };
    }
    /// The component as a T, or nullptr: what `dynamic_cast` gives, but asked of the runtime only once
    /// per class of component. Look-ups by type run often (every touch walks the scene), and a
    /// failed dynamic_cast costs a walk of the class hierarchy comparing type names.
    template <class T, class C>  // C: Component, a template parameter as Component is incomplete here
    static T* As(C& component) {
        struct Known {
            const std::type_info* type;
            bool isT;
        };
        static auto* known = new std::vector<Known>;  // never destroyed: components may go at exit
        const std::type_info* type = component._type;
        for (const Known& k : *known)
            if (k.type == type)
                return k.isT ? Cast<T>(component) : nullptr;
        T* cast = dynamic_cast<T*>(&component);
        known->push_back({type, cast != nullptr});
        return cast;
    }
    /// The component, known to be a T, as a T.
    template <class T, class C>
    static T* Cast(C& component) {
        if constexpr (requires { static_cast<T*>(&component); })
            return static_cast<T*>(&component);
        else
            return dynamic_cast<T*>(&component);  // not a plain subclass: an interface, a virtual base
    }
    /// Marks this world transform and every one below it stale.
    void TransformChanged();
    /// Works the world transform out again if it is stale (the parent's first).
    void Refresh() const;
    void RefreshBelow();
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (const auto& component : _components)
            if (T* typed = As<T>(*component))
                found.push_back(typed);
        for (const auto& child : _children) child->CollectInChildren(found, includeInactive);
    }

    Scene& _scene;
    std::string _name;
    std::string _tag = "Untagged";
    bool _active = true;
    bool _destroying = false;
    Object* _parent = nullptr;
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // The world transform, kept from the last time it was worked out; stale from the start.
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _transformStale = true;
};

}  // namespace engine
