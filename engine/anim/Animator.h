#pragma once
/// An animation state machine on one object. Triggers stay set until a transition takes them; a
/// state jump (`Play`) skips the transitions. Both write to the trace:
/// {"kind":"trigger","name":...,"on":object} and {"kind":"state",...}.
///
/// Animators run in the frame's animation phase (`AnimatorSystem`), once per frame while they are
/// running (started, active and enabled), and take at most one transition each time. They keep the
/// timing of a component that updates at its place in creation order: a trigger set before the
/// frame's update pass reaches the animator's place (between frames, in a Start, in the Update of
/// an older component) is taken in that frame; one set after it (in the Update of a newer component,
/// a routine, a contact) waits for the next frame.
///
/// Poses. Each state plays its clip from the start when it is entered: the pose at time 0 is put
/// on in the frame of the entry (at once for `Play` and `SetController`), and the clip moves on by
/// the frame's scaled time in every later frame while the animator runs, looping or holding its
/// last key. A transition with a duration cross-fades: the incoming state's tracks blend, by a
/// smooth weight (see SmoothStep) that goes from 0 to 1 over the duration, from the values their
/// properties had at the moment of the transition (a frozen pose, so that a fade interrupted by
/// another one goes on from the blended pose on screen) to the incoming clip as it plays. Active
/// flags never blend: they switch at the start of the fade. Properties only the outgoing state
/// animated stay where they were. Fades are a matter of the pose alone: which state is current,
/// when triggers are taken and the time counted towards `after` are the same with or without them.
/// An animator whose pose does not change (a still clip put on, no fade) costs nothing per frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/NameId.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Weak.h"

namespace engine {

class AnimatorSystem;

class Animator : public Component {
public:
    Animator() : Component(false) {}

    /// The state machine to run (shared content, resolved), and the clips of the model it drives,
    /// which states that name their clip play (a name the library lacks plays nothing: check content
    /// with `AnimatorController::CheckClips`). Enters the initial state.
    void SetController(std::shared_ptr<const AnimatorController> controller,
                       std::shared_ptr<const ClipLibrary> clips = nullptr);
    const AnimatorController* Controller() const { return _controller.get(); }

    /// Sets a named trigger; the matching transition is taken at the animator's next run.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;
    /// Jumps straight to a named state, if the machine has it, cross-fading for the state's
    /// `jumpSeconds`.
    void Play(const std::string& state);

    /// Reduced motion (off unless set): every state is entered as a cut, without its cross-fade, and
    /// a moving clip starts at its end, so that nothing swings or slides; the state machine's timing
    /// (timed exits, triggers) stays as it is. While it is on, each state entered is traced with
    /// {"kind":"cut","state":...,"on":...}.
    void SetReducedMotion(bool reduced) { _reducedMotion = reduced; }
    bool ReducedMotion() const { return _reducedMotion; }

    const std::string& CurrentState() const;
    /// Whether the pose changes from frame to frame: a moving clip before its end, a looping one, or a
    /// cross-fade. Only then does the animator work on its pose each frame.
    bool Posing() const;

    /// Runs on real time (Time::UnscaledDeltaTime) instead of game time: for what must move while the
    /// game's time stands still, as a pause card does. Game time unless set.
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }
    bool UnscaledTime() const { return _unscaledTime; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;

    struct SetTriggerEntry {
        NameId name;
        std::int64_t fromFrame;  ///< the first frame whose animation phase may take it
    };
    /// A track of the current state's clip and the object it writes to, found on entering the state.
    struct Binding {
        const AnimationTrack* moving;  ///< nullptr for a track of one value, kept in `still`
        Weak<Object> object;
        Component* part;  ///< the rect, graphic or image the property lives on; nullptr: the object's own
        AnimatedProperty property;
        glm::vec4 still;
        glm::vec4 from;  ///< the value when the cross-fade began
    };

    /// The state machine's part of a run: counts the time in the state and takes the first
    /// transition that applies. True if it entered a state, whose pose `ApplyPose` then puts on.
    bool StepStateMachine();
    /// Enters a state: its clip from the start, cross-fading for `fadeSeconds` (0: a cut).
    void Enter(int state, float fadeSeconds);
    /// Finds the objects of the current clip's tracks; notes their values when a fade begins.
    void Bind(float fadeSeconds);
    /// Moves the clip and the fade on by `seconds`, then puts the pose on.
    void AdvancePose(float seconds);
    /// Puts the pose of the current clip time and fade on the objects.
    void ApplyPose();
    /// Whether a run could take a transition: a trigger is set, or the state has a timed exit.
    bool HasWork() const;
    /// Puts the animator in its system's lists (with work, posing) where it belongs, or takes it out.
    void Relist();

    std::shared_ptr<const AnimatorController> _controller;
    std::shared_ptr<const ClipLibrary> _clips;
    std::vector<const AnimationClip*> _stateClips;  ///< by state index
    std::vector<SetTriggerEntry> _triggers;
    int _state = -1;  ///< index in the controller's states
    float _timeInState = 0;
    // The pose.
    std::vector<Binding> _bindings;
    float _clipTime = 0;
    float _clipLength = 0;
    bool _clipMoves = false;
    bool _loop = false;
    float _fadeTime = 0;
    float _fadeSeconds = 0;     ///< 0: no fade under way
    bool _posePending = false;  ///< entered in the animation phase; its first pose comes after the walk
    bool _reducedMotion = false;
    AnimatorSystem* _system = nullptr;  ///< from Awake until OnDestroy
    bool _listed = false;               ///< in the system's list of animators with work
    bool _posingListed = false;         ///< in the system's list of posing animators
    bool _unscaledTime = false;
};

/// The scene's animators, run in the animation phase: every state machine first, in creation order,
/// then the poses that move (clips playing, fades), then the poses of the states just entered. Only
/// animators that could take a transition, and those whose pose moves, are visited. Added to a
/// scene by its first animator.
class AnimatorSystem : public SceneSystem {
public:
    /// The scene's system, added on first use.
    static AnimatorSystem& Of(Scene& scene);

protected:
    void Animate() override;

private:
    friend class Animator;
    ComponentList _withWork;               ///< animators with a trigger set or a timed exit from their state
    ComponentList _posing;                 ///< animators whose pose moves
    std::vector<Weak<Animator>> _entered;  ///< kept between frames for its storage
};

}  // namespace engine
