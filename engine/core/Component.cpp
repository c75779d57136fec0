/*
 * Hands a component's enable changes and routines to the scene of its owner, so each call needs
 * the owner set; setting the same enabled value again does nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    GetScene().SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_owner->IsDestroying() && _owner->ActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetScene().StopRoutines(*this);
}

}  // namespace engine
