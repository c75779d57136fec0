#pragma once
/// An animation state machine on one object. Triggers stay set until a transition takes them; a
/// state jump (`Play`) skips the transitions. Entering a state puts its clip's values on the objects
/// below. Both write to the trace: {"kind":"trigger","name":...,"on":object} and {"kind":"state",...}.
///
/// Animators run in the frame's animation phase (`AnimatorSystem`), once per frame while they are
/// running (started, active and enabled), and take at most one transition each time. They keep the
/// timing of a component that updates at its place in creation order: a trigger set before the
/// frame's update pass reaches the animator's place (between frames, in a Start, in the Update of
/// an older component) is taken in that frame; one set after it (in the Update of a newer component,
/// a routine, a contact) waits for the next frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/NameId.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class AnimatorSystem;

class Animator : public Component {
public:
    Animator() : Component(false) {}

    /// The state machine to run (shared content, resolved); enters its initial state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    /// Sets a named trigger; the matching transition is taken at the animator's next run.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;
    /// Jumps straight to a named state, if the machine has it.
    void Play(const std::string& state);

    const std::string& CurrentState() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;

    struct SetTriggerEntry {
        NameId name;
        std::int64_t fromFrame;  ///< the first frame whose animation phase may take it
    };

    /// The state machine's part of a run: counts the time in the state and takes the first
    /// transition that applies. True if it entered a state, whose pose `ApplyPose` then puts on.
    bool StepStateMachine();
    void ApplyPose();
    void Enter(int state);
    /// Whether a run could take a transition: a trigger is set, or the state has a timed exit.
    bool HasWork() const;
    /// Puts the animator in its system's list of animators with work, or takes it out.
    void Relist();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<SetTriggerEntry> _triggers;
    int _state = -1;  ///< index in the controller's states
    float _timeInState = 0;
    AnimatorSystem* _system = nullptr;  ///< from Awake until OnDestroy
    bool _listed = false;               ///< in the system's list
};

/// The scene's animators, run in the animation phase: every state machine first, in creation order,
/// then the poses of the states just entered. Only animators that could take a transition are
/// visited. Added to a scene by its first animator.
class AnimatorSystem : public SceneSystem {
public:
    /// The scene's system, added on first use.
    static AnimatorSystem& Of(Scene& scene);

protected:
    void Animate() override;

private:
    friend class Animator;
    ComponentList _withWork;               ///< animators with a trigger set or a timed exit from their state
    std::vector<Weak<Animator>> _entered;  ///< kept between frames for its storage
};

}  // namespace engine
