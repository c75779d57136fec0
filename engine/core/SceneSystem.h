#pragma once
/// Engine work that belongs to the scene as a whole rather than to one object (physics, animation,
/// the renderer's snapshot), done at fixed phases of the frame (see `Scene::Step`). The scene owns
/// its systems and calls them in the order they were added; each overrides the phases it works in.

namespace engine {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;

protected:
    friend class Scene;
    SceneSystem() = default;

    /// Phase 2, once per fixed step, after the components' FixedUpdate: `seconds` of scaled time.
    /// Contacts found here go to `Scene::QueueContact`; nothing else in the world may change.
    virtual void FixedStep(float /*seconds*/) {}
    /// Phase 5: state machines, then poses.
    virtual void Animate() {}
    /// Phase 8: the scene is settled for this frame (transforms updated, destroyed objects gone);
    /// take what is to be drawn.
    virtual void Extract() {}
};

}  // namespace engine
