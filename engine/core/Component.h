#pragma once
/// Behaviour attached to a scene object. The scene calls the hooks in a fixed order:
///   Awake      once, when the object is first active (after the whole build, inside a build);
///   OnEnable   each time the component becomes active and enabled (right after Awake the first time);
///   Start      once, at the beginning of its first frame, before any Update of that frame;
///   Update     every frame while active and enabled, components in creation order;
///   OnDisable  each time it stops being active and enabled;
///   OnDestroy  once, when its object is destroyed (if it ever woke).
/// A component created during a frame gets its first Start and Update in the next frame.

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

    template <class T>
    T* GetComponent() const {
        return _owner->GetComponent<T>();
    }

    /// Runs the routine now up to its first wait; it then resumes once per frame after Update, until it
    /// ends, its component stops being active and enabled, or `StopAllRoutines`.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    /// `updates`: false for components with no per-frame work, which the frame loop then skips.
    explicit Component(bool updates = true) : _updates(updates) {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class Object;
    Object* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false;  ///< OnEnable called and not yet answered by OnDisable
    bool _started = false;
    bool _updates = true;
    std::size_t _slot = 0;  ///< index in the scene's update list
};

}  // namespace engine
