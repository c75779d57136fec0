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
    std::string from;  ///< a state name, or "*" for any state
    std::string to;
    std::string trigger;                ///< empty: taken by time alone
    std::optional<float> afterSeconds;  ///< taken once the state has run this long
};

struct AnimatorController {
    std::string name;
    std::string initial;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(const std::string& stateName) const;
    /// Reads the content form above. Throws `std::runtime_error` naming `source`, the entry and the
    /// broken rule (unknown state, unknown property, missing field).
    static AnimatorController FromJson(const nlohmann::json& json, const std::string& source);
};

}  // namespace engine
