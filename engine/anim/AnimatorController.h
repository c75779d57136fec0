#pragma once
/// Animation state machines as content: named states, transitions fired by named triggers (from one
/// state or from any state) or by the time spent in a state, and per state a clip of property values
/// that the state puts on objects below the animator.
///
/// Content form (JSON):
///   { "initial": "Menu",
///     "states": [ { "name": "Menu", "clip": [ { "path": "MenuScreen", "property": "x", "value": 0 } ] } ],
///     "transitions": [ { "from": "Menu", "to": "Game", "trigger": "toGame" },
///                      { "from": "*", "to": "Idle", "trigger": "reset" },
///                      { "from": "Open", "to": "Shown", "after": 0.3 } ] }
/// Properties a clip sets: "active" (0 or 1), "x", "y" (the anchored position of a UI rect, or the
/// local position of a 3D object), "z".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/NameId.h"

namespace engine {

struct ClipKey {
    std::string
        path;  ///< object below the animator, by child names separated by '/'; "" is the animator's own
    std::string property;
    float value = 0;
};

struct AnimatorState {
    std::string name;
    std::vector<ClipKey> clip;
};

struct AnimatorTransition {
    /// `fromState` for `from` "*": the transition leaves every state.
    static constexpr int ANY_STATE = -1;

    std::string from;  ///< a state name, or "*" for any state
    std::string to;
    std::string trigger;                ///< empty: taken by time alone
    std::optional<float> afterSeconds;  ///< taken once the state has run this long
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
    /// broken rule (unknown state, unknown property, missing field). The result is resolved.
    static AnimatorController FromJson(const nlohmann::json& json, const std::string& source);
    /// Works out the transitions' state indices, trigger names and each state's exits from their
    /// texts; needed once for a controller built by hand. Every state a transition names must exist.
    void Resolve();
};

}  // namespace engine
