#pragma once
/// An animation state machine on one object. Triggers stay set until a transition takes them; a
/// state jump (`Play`) skips the transitions. Entering a state puts its clip's values on the objects
/// below. Both write to the trace: {"kind":"trigger","name":...,"on":object} and {"kind":"state",...}.

#include <memory>
#include <set>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    /// The state machine to run (shared content); enters its initial state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    /// Sets a named trigger; the matching transition is taken at the animator's next update.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const { return _triggers.count(trigger) != 0; }
    /// Jumps straight to a named state, if the machine has it.
    void Play(const std::string& state);

    const std::string& CurrentState() const { return _state; }

protected:
    void Update() override;

private:
    void Enter(const AnimatorState& state);
    void ApplyClip(const AnimatorState& state);

    std::shared_ptr<const AnimatorController> _controller;
    std::set<std::string> _triggers;
    std::string _state;
    float _timeInState = 0;
};

}  // namespace engine
