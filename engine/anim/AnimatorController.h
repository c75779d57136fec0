#pragma once
/// Animation state machines as content: named states, transitions fired by named triggers (from one
/// state or from any state) or by the time spent in a state, and per state a clip that poses objects
/// below the animator: keyed over time (see AnimationClip), or named and taken from the clips of the
/// model the controller is bound to.
///
/// Content form (JSON):
///   { "initial": "Menu",
///     "states": [
///       { "name": "Menu", "clip": [ { "path": "MenuScreen", "property": "x", "value": 0 } ] },
///       { "name": "Open", "clip": [
///           { "path": "Letter", "property": "y", "ease": "smooth", "keys": [[0, -30], [0.3, 0]] },
///           { "path": "Closed", "property": "active", "keys": [[0, 1], [0.3, 0]] } ] },
///       { "name": "Idle", "clip": "idle", "loop": true },
///       { "name": "dancein", "clip": "dance", "loop": true, "jumpDuration": 0.2 } ],
///     "transitions": [ { "from": "Menu", "to": "Open", "trigger": "open", "duration": 0.45 },
///                      { "from": "*", "to": "Idle", "trigger": "reset" },
///                      { "from": "Open", "to": "Menu", "after": 0.3 } ] }
/// A track is "path" (default ""), "property" and either one "value" (set on entering the state) or
/// "keys", [time, value] pairs; "ease" is "linear" (the default), "smooth" or "step". Properties:
/// "active" (0 or 1, stepped), "x", "y", "z", "position" [x, y, z], "rotation" [x, y, z, w],
/// "euler" [x, y, z] degrees (read as a rotation), "scaleX", "scaleY", "scaleZ", "scale" [x, y, z],
/// "red", "green", "blue", "alpha", "fill", "groupAlpha" (a CanvasGroup's fade). A clip lasts until
/// its last key; "loop" plays it over and over, otherwise it holds its last key. A transition's
/// "duration" cross-fades into the next state over that many seconds (default 0, a cut); a state's
/// "jumpDuration" does the same for a jump into it. Fields named "notes" are left for people to read;
/// any other unknown field is refused (engine/core/ContentFields.h), naming the field meant.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/NameId.h"

namespace engine {

struct AnimatorState {
    std::string name;
    AnimationClip clip;     ///< the state's own clip
    std::string clipName;   ///< if set, the clip of this name in the bound model's library instead
    bool loop = false;      ///< plays the clip over and over; otherwise holds its last key
    float jumpSeconds = 0;  ///< a jump into the state (`Animator::Play`) cross-fades this long
};

struct AnimatorTransition {
    /// `fromState` for `from` "*": the transition leaves every state.
    static constexpr int ANY_STATE = -1;

    std::string from;  ///< a state name, or "*" for any state
    std::string to;
    std::string trigger;                ///< empty: taken by time alone
    std::optional<float> afterSeconds;  ///< taken once the state has run this long
    float fadeSeconds = 0;              ///< the cross-fade into `to`; 0 cuts
    // Worked out from the names above by `Resolve`, so that the animator compares numbers.
    int fromState = ANY_STATE;  ///< index in `states`
    int toState = 0;
    NameId triggerName;
};

struct AnimatorController {
    /// The transitions that may leave one state, worked out by `Resolve`.
    struct Exits {
        std::vector<std::size_t> transitions;  ///< indices in `transitions`, in content order
        bool timed = false;                    ///< one of them waits on the time spent in the state
    };

    std::string name;
    std::string initial;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<Exits> exits;  ///< by state index

    const AnimatorState* FindState(const std::string& stateName) const;
    /// The index of the state in `states`, or -1.
    int StateIndex(const std::string& stateName) const;
    /// Reads the content form above. Throws `std::runtime_error` naming `source`, the entry and the
    /// broken rule (unknown state, unknown property, missing field, keys out of order, a value of the
    /// wrong size). The result is resolved.
    static AnimatorController FromJson(const nlohmann::json& json, const std::string& source);
    /// Throws `std::runtime_error` naming `source` and the first state whose named clip `clips`
    /// lacks: for the loader of a model, which knows which file to blame.
    void CheckClips(const ClipLibrary& clips, const std::string& source) const;
    /// Works out the transitions' state indices, trigger names and each state's exits from their
    /// texts; needed once for a controller built by hand. Every state a transition names must exist.
    void Resolve();
};

}  // namespace engine
