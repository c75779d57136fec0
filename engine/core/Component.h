#pragma once
/// Behaviour attached to a scene object. The scene calls the hooks in a fixed order:
///   Awake        once, when the object is first active (after the whole build, inside a build);
///   OnEnable     each time the component becomes active and enabled (right after Awake the first time);
///   Start        once, at the beginning of its first frame, before any Update of that frame;
///   Update       every frame while active and enabled, components in creation order;
///   FixedUpdate  every fixed step of the frame while active and enabled (see `Scene::Step`);
///   (the frame loop calls Update and FixedUpdate only on components whose class overrides them)
///   OnCollision*, OnTrigger*  contacts of the object, handed out after the fixed steps;
///   OnDisable    each time it stops being active and enabled;
///   OnDestroy    once, when its object is destroyed (if it ever woke).
/// A component created during a frame gets its first Start and Update in the next frame.

#include <cstdint>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Weak.h"

namespace engine {

class Component : public Tracked {
public:
    ~Component() override = default;

    Object& Owner() const { return *_owner; }
    Scene& GetScene() const { return _owner->GetScene(); }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy and not being destroyed.
    bool IsActiveAndEnabled() const;
    /// Started, active and enabled, and not being destroyed: the frame loop runs its per-frame work.
    bool IsRunning() const { return _started && _live && !_owner->IsDestroying(); }

    template <class T>
    T* GetComponent() const {
        return _owner->GetComponent<T>();
    }

    /// Runs the routine now up to its first wait; it then resumes once per frame in the frame's routine
    /// phase (after the updates), until it ends, its component stops being active and enabled, or
    /// `StopAllRoutines`.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    /// `updates`: false skips the Update even of a class that overrides it.
    explicit Component(bool updates = true) : _updates(updates) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    /// Called once per fixed step; `Time::FixedDeltaTime()` is the step's scaled time.
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    /// Contacts of this object with `other`, from the physics of the fixed steps just run.
    virtual void OnCollisionEnter(Object& /*other*/) {}
    virtual void OnCollisionExit(Object& /*other*/) {}
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnTriggerExit(Object& /*other*/) {}

private:
    friend class Scene;
    friend class Object;
    friend class ComponentList;

    Object* _owner = nullptr;
    const std::type_info* _type = nullptr;  ///< the class it was made as (see Object::AddComponent)
    bool _updates = true;                   ///< has an Update to call (see Object::AddComponent)
    bool _fixedUpdates = false;
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false;  ///< OnEnable called and not yet answered by OnDisable
    bool _started = false;
    // Which of the scene's per-frame lists hold it (see Scene::Relist).
    bool _waitsForStart = false;
    bool _inUpdates = false;
    bool _inFixedUpdates = false;
    std::uint64_t _sequence = 0;  ///< creation order within the scene, from 1
};

}  // namespace engine
