/*
 * Keeps an object's place in the tree and its cached world transform, and tells the scene when
 * activity or transforms change. Local setters store a value and mark the object and its
 * descendants stale; world reads go through Refresh, which brings the ancestors up to date first.
 * Everything below a stale object is therefore stale too, which lets marking stop early. World
 * setters convert to local values through the parent and then take the same path.
 */
#include "engine/core/Object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fatal.h"
#include "engine/core/Scene.h"

namespace engine {

Object::Object(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)) {}

Object::~Object() {
    // Children first, then the components: handles to them read empty from here on.
    _children.clear();
    // Cleared explicitly, because members are destroyed in reverse order of declaration, which
    // would take the components before the children.
    _components.clear();
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->_parent)
        if (!o->_active)
            return false;
    return true;
}

void Object::SetActive(bool active) {
    if (_active == active)
        return;
    _active = active;
    _scene.SyncActivity(*this);
}

std::vector<Object*> Object::Children() const {
    std::vector<Object*> children;
    children.reserve(_children.size());
    for (const auto& child : _children) children.push_back(child.get());
    return children;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    // Starting at the new parent itself catches both the object and its descendants; for nullptr
    // the loop does not run.
    for (const Object* p = parent; p; p = p->_parent)
        if (p == this)
            Fatal(parent == this
                      ? "cannot put '" + _name + "' under itself"
                      : "cannot put '" + _name + "' under '" + parent->_name + "', which is below it");
    // Read before the move, while the old parent still defines them.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();

    auto& from = _scene.SiblingsOf(_parent);
    std::unique_ptr<Object> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            // Owns the object while it is in neither list; erasing the entry without this would
            // destroy it.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    _parent = parent;
    _scene.SiblingsOf(parent).push_back(std::move(self));
    // Under a new parent the cached world transform means nothing; mark it stale from scratch.
    _transformStale = false;
    TransformChanged();
    if (worldPositionStays) {
        // The local scale is left alone, so a parent with another scale still changes the object's
        // world size.
        SetPosition(position);
        SetRotation(rotation);
    }
    // The new ancestors may be inactive where the old ones were active, or the reverse.
    _scene.SyncActivity(*this);
}

Object* Object::FindChild(std::string_view name) const {
    for (const auto& child : _children)
        if (child->_name == name)
            return child.get();
    return nullptr;
}

Object* Object::FindPath(std::string_view path) {
    Object* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        // For "a/b" this looks up "a" and leaves "b"; with no slash left, the path becomes empty
        // and the loop ends.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

void Object::SetLocalPosition(const glm::vec3& position) {
    _localPosition = position;
    TransformChanged();
}

void Object::SetLocalRotation(const glm::quat& rotation) {
    _localRotation = rotation;
    TransformChanged();
}

void Object::SetLocalScale(const glm::vec3& scale) {
    _localScale = scale;
    TransformChanged();
}

void Object::TransformChanged() {
    if (_transformStale)
        return;  // and so is everything below it
    _transformStale = true;
    // Reports only the topmost object of a newly stale branch: the recursion reaches a child after
    // its parent is marked.
    if (!_parent || !_parent->_transformStale)
        _scene.TransformChanged(*this);
    for (const auto& child : _children) child->TransformChanged();
}

void Object::Refresh() const {
    if (!_transformStale)
        return;
    // Translation × rotation × scale, written out: the same numbers as the three products (their
    // other terms are exact zeros and ones), at a fraction of the work.
    glm::mat4 local = glm::toMat4(_localRotation);
    // Each column is one of the object's rotated axes, so scaling the columns applies the scale
    // before the rotation.
    local[0] *= _localScale.x;
    local[1] *= _localScale.y;
    local[2] *= _localScale.z;
    local[3] = glm::vec4(_localPosition, 1.0f);
    if (_parent) {
        _parent->Refresh();
        _localToWorld = _parent->_localToWorld * local;
        // Composed apart from the matrix, so that scale does not enter the rotation.
        _rotation = _parent->_rotation * _localRotation;
    } else {
        _localToWorld = local;
        _rotation = _localRotation;
    }
    _transformStale = false;
}

void Object::RefreshBelow() {
    Refresh();
    // Every child, not only stale ones: a read may have refreshed a child and left its own below stale.
    for (const auto& child : _children) child->RefreshBelow();
}

const glm::mat4& Object::LocalToWorld() const {
    Refresh();
    return _localToWorld;
}

glm::quat Object::Rotation() const {
    Refresh();
    return _rotation;
}

void Object::SetPosition(const glm::vec3& position) {
    // The w of 1 makes the parent's translation count: under an unrotated, unscaled parent at (5,
    // 0, 0), world (7, 0, 0) becomes local (2, 0, 0).
    SetLocalPosition(_parent ? glm::vec3(glm::inverse(_parent->LocalToWorld()) * glm::vec4(position, 1.0f))
                             : position);
}

void Object::SetRotation(const glm::quat& rotation) {
    // World is parent times local, so local is the parent's inverse times world; quaternion
    // products depend on this order.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

void Object::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    // Set before the scene is told, since the component's GetScene and IsActiveAndEnabled go
    // through the owner.
    added._owner = this;
    _components.push_back(std::move(component));
    _scene.Register(added);
}

}  // namespace engine
