/*
 * Reads the JSON form of an animation state machine into an `AnimatorController` and prepares it
 * for running. `FromJson` works in a fixed order: states with their tracks, then the initial
 * state, then transitions, whose names are checked against the states already read. It ends with
 * `Resolve`, which turns state names into indices and gathers each state's exits. The helpers
 * above it check presence and type before they convert, and report a broken rule through `Fail`
 * with the source and entry. `CheckClips` is a separate step, since named clips can only be
 * checked once a model's library is at hand.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ContentFields.h"
#include "engine/core/Fatal.h"

namespace engine {
namespace {

// Control does not come back from here, so the code after a check may rely on what was checked,
// and a function may end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& source, const std::string& entry, const std::string& rule) {
    FailContent(source, entry, rule);
}

/// Runs `read` on one entry; a field of the wrong type becomes an error naming the entry.
template <class Read>
void Entry(const std::string& source, const std::string& entry, Read&& read) {
    // Only the JSON library's own exceptions are rewritten. An error raised by `Fail` inside
    // `read` passes through with the more exact entry it already names, such as one track of a
    // state's clip.
    try {
        read();
    } catch (const nlohmann::json::exception& error) {
        Fail(source, entry, std::string("a field has the wrong type (") + error.what() + ")");
    }
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& source,
                 const std::string& entry) {
    if (!object.contains(key) || !object[key].is_string())
        Fail(source, entry, std::string("needs the text '") + key + "'");
    return object[key].get<std::string>();
}

std::string OptionalText(const nlohmann::json& object, const char* key, const std::string& fallback,
                         const std::string& source, const std::string& entry) {
    if (!object.contains(key))
        return fallback;
    if (!object[key].is_string())
        Fail(source, entry, std::string("'") + key + "' must be a text");
    return object[key].get<std::string>();
}

// The key must be present: indexing a const JSON object with a missing key is undefined, so
// callers test `contains` first. The type test also keeps out true and false, which `get<float>`
// would turn into 1 and 0.
float Number(const nlohmann::json& object, const char* key, const std::string& source,
             const std::string& entry) {
    if (!object[key].is_number())
        Fail(source, entry, std::string("'") + key + "' must be a number");
    return object[key].get<float>();
}

const nlohmann::json& List(const nlohmann::json& object, const char* key, const std::string& source) {
    // The result is a reference, so an absent list needs an empty one that outlives the call.
    // Otherwise the reference points into `object`, which must stay alive and unchanged while it
    // is used.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!object.contains(key))
        return empty;
    if (!object[key].is_array())
        Fail(source, key, "must be a list");
    return object[key];
}

bool Flag(const nlohmann::json& object, const char* key, const std::string& source,
          const std::string& entry) {
    if (!object.contains(key))
        return false;
    if (!object[key].is_boolean())
        Fail(source, entry, std::string("'") + key + "' must be true or false");
    return object[key].get<bool>();
}

/// Seconds of a cross-fade: 0 when absent.
float Duration(const nlohmann::json& object, const char* key, const std::string& source,
               const std::string& entry) {
    if (!object.contains(key))
        return 0;
    const float seconds = Number(object, key, source, entry);
    if (seconds < 0)
        Fail(source, entry, std::string("'") + key + "' must not be negative");
    return seconds;
}

// Pairs a content name with the property it sets. Two names may share a property, so the property
// alone does not tell which form the values were written in; `Value` is given the name as well.
struct PropertyName {
    const char* name;
    AnimatedProperty property;
};

/// Content names of the properties; "euler" is read as a rotation.
constexpr PropertyName PROPERTY_NAMES[] = {
    {"active", AnimatedProperty::Active},
    {"x", AnimatedProperty::X},
    {"y", AnimatedProperty::Y},
    {"z", AnimatedProperty::Z},
    {"position", AnimatedProperty::Position},
    {"rotation", AnimatedProperty::Rotation},
    {"euler", AnimatedProperty::Rotation},
    {"scaleX", AnimatedProperty::ScaleX},
    {"scaleY", AnimatedProperty::ScaleY},
    {"scaleZ", AnimatedProperty::ScaleZ},
    {"scale", AnimatedProperty::Scale},
    {"red", AnimatedProperty::Red},
    {"green", AnimatedProperty::Green},
    {"blue", AnimatedProperty::Blue},
    {"alpha", AnimatedProperty::Alpha},
    {"fill", AnimatedProperty::Fill},
    {"groupAlpha", AnimatedProperty::GroupAlpha},
};

/// One value of a track: a number, or a list of as many numbers as the property has.
glm::vec4 Value(const nlohmann::json& value, const std::string& property, AnimatedProperty animated,
                const std::string& source, const std::string& entry) {
    // Euler angles have three numbers although the property they end up in is a rotation, so their
    // size can't come from `ValueSize`.
    const bool euler = property == "euler";
    const int size = euler ? 3 : ValueSize(animated);
    if (size == 1) {
        if (!value.is_number())
            Fail(source, entry, "a value of '" + property + "' must be a number");
        return {value.get<float>(), 0.0f, 0.0f, 0.0f};
    }
    // The size is settled before the copy below, which keeps `read[i]` within its four components.
    // The order of the tests matters too: the elements are looked at only once the value is known
    // to be a list.
    if (!value.is_array() || static_cast<int>(value.size()) != size ||
        !std::all_of(value.begin(), value.end(), [](const nlohmann::json& n) { return n.is_number(); }))
        Fail(source, entry,
             "a value of '" + property + "' must be a list of " + std::to_string(size) + " numbers");
    glm::vec4 read{0.0f};
    for (int i = 0; i < size; ++i) read[i] = value[static_cast<std::size_t>(i)].get<float>();
    // Degrees become radians and then a quaternion, so tracks hold one form of rotation whichever
    // name was used. For example [0, 90, 0] gives y and w of about 0.707, with x and z 0.
    if (euler)
        return FromQuat(glm::quat(glm::radians(glm::vec3(read))));
    if (animated == AnimatedProperty::Rotation) {
        // Four zeros describe no rotation, so they are refused before the normalising below. Other
        // lengths are accepted and scaled to 1: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
        if (read == glm::vec4(0.0f))
            Fail(source, entry, "a rotation must not be all zeros");
        return FromQuat(glm::normalize(ToQuat(read)));
    }
    return read;
}

AnimationTrack Track(const nlohmann::json& entry, const std::string& source, const std::string& where) {
    const ContentObject checked(entry, source, where, {"path", "property", "ease", "keys", "value"});
    AnimationTrack track;
    track.path = OptionalText(entry, "path", "", source, where);
    const std::string property = Text(entry, "property", source, where);
    const auto known = std::find_if(std::begin(PROPERTY_NAMES), std::end(PROPERTY_NAMES),
                                    [&](const PropertyName& name) { return property == name.name; });
    if (known == std::end(PROPERTY_NAMES))
        Fail(source, where, "unknown property '" + property + "'");
    track.property = known->property;

    const bool active = track.property == AnimatedProperty::Active;
    // The default depends on the property: an `active` track without an ease must get "step", or
    // it would be refused by the check further down, which is meant for an ease written out in the
    // content.
    const std::string ease = OptionalText(entry, "ease", active ? "step" : "linear", source, where);
    if (ease == "step")
        track.interpolation = Interpolation::Step;
    else if (ease == "linear")
        track.interpolation = Interpolation::Linear;
    else if (ease == "smooth")
        track.interpolation = Interpolation::Smooth;
    else
        Fail(source, where, "unknown ease '" + ease + "' (step, linear or smooth)");
    if (active && track.interpolation != Interpolation::Step)
        Fail(source, where, "'active' keys can only step");

    if (entry.contains("keys") && entry.contains("value"))
        Fail(source, where, "has both 'value' and 'keys'");
    // A single value is stored as one key at time 0, so `times` and `values` have matching lengths
    // in both forms.
    if (!entry.contains("keys")) {
        // One value, set on entering the state.
        track.times.push_back(0);
        if (entry.contains("value"))
            track.values.push_back(Value(entry["value"], property, track.property, source, where));
        else if (ValueSize(track.property) == 1)
            track.values.push_back(glm::vec4(0.0f));  // a number left out is 0
        else
            Fail(source, where, "needs a 'value' or 'keys'");
        return track;
    }
    const nlohmann::json& keys = entry["keys"];
    if (!keys.is_array() || keys.empty())
        Fail(source, where, "'keys' must be a list of [time, value] pairs");
    for (const auto& key : keys) {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number())
            Fail(source, where, "'keys' must be a list of [time, value] pairs");
        const float time = key[0].get<float>();
        // Equal times are allowed, so [[0, 0], [0.3, 0], [0.3, 1]] is accepted, while a key at 0.2
        // after one at 0.3 is refused. The first key may come later than 0.
        if (time < 0 || (!track.times.empty() && time < track.times.back()))
            Fail(source, where, "key times must start at 0 or later and never go back");
        track.times.push_back(time);
        track.values.push_back(Value(key[1], property, track.property, source, where));
    }
    return track;
}

}  // namespace

// The pointer leads into `states`, so adding or removing states can leave it dangling. `FromJson`
// uses it only as a yes or no while the list is still growing.
const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    const int index = StateIndex(stateName);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
}

// Compares names exactly and takes the first match. The -1 for an unknown name equals `ANY_STATE`,
// so a caller that also deals with "*" must tell the two apart by the text.
int AnimatorController::StateIndex(const std::string& stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName)
            return static_cast<int>(i);
    return -1;
}

void AnimatorController::Resolve() {
    for (AnimatorTransition& transition : transitions) {
        transition.fromState =
            transition.from == "*" ? AnimatorTransition::ANY_STATE : StateIndex(transition.from);
        transition.toState = StateIndex(transition.to);
        // A negative `fromState` is an error only when the text isn't "*", because both cases give
        // -1. Content read by `FromJson` has had its names checked by then, so this concerns
        // controllers built by hand.
        if ((transition.from != "*" && transition.fromState < 0) || transition.toState < 0)
            Fatal("animator controller '" + name + "': a transition from '" + transition.from + "' to '" +
                  transition.to + "' names a state it lacks");
        transition.triggerName = NameId(transition.trigger);
    }
    // Starts from empty exits, so that resolving again after a change replaces the old lists
    // instead of adding to them.
    exits.assign(states.size(), {});
    for (std::size_t state = 0; state < states.size(); ++state)
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& transition = transitions[i];
            // A transition from any state is listed under each state, its own target included. In
            // the header's example, Menu gets transitions 0 and 1 and isn't timed, Open gets 1 and
            // 2 and is timed by the `after` of 0.3, and Idle and dancein get only 1.
            if (transition.fromState != AnimatorTransition::ANY_STATE &&
                transition.fromState != static_cast<int>(state))
                continue;
            exits[state].transitions.push_back(i);
            exits[state].timed = exits[state].timed || transition.afterSeconds.has_value();
        }
}

AnimatorController AnimatorController::FromJson(const nlohmann::json& json, const std::string& source) {
    AnimatorController controller;
    if (!json.is_object())
        Fail(source, "file", "must be a JSON object");
    const ContentObject top(json, source, "", {"states", "initial", "transitions"});
    const nlohmann::json& states = List(json, "states", source);
    if (states.empty())
        Fail(source, "states", "needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        Entry(source, where, [&] {
            const auto& entry = states[i];
            const ContentObject checked(entry, source, where, {"name", "clip", "loop", "jumpDuration"});
            AnimatorState state;
            state.name = Text(entry, "name", source, where);
            // Refusing duplicates here keeps names unique, so that a lookup by name can mean only
            // one state.
            if (controller.FindState(state.name))
                Fail(source, where, "duplicate state '" + state.name + "'");
            // A text names a clip of the model and leaves the state's own clip without tracks.
            // Otherwise the field is a list of tracks, and leaving it out gives a state that has
            // none.
            if (entry.contains("clip") && entry["clip"].is_string()) {
                state.clipName = entry["clip"].get<std::string>();
            } else {
                // `List` reports only the key, so the state's place is joined to the source to
                // show whose clip is wrong.
                const nlohmann::json& tracks = List(entry, "clip", source + ": " + where);
                for (std::size_t t = 0; t < tracks.size(); ++t)
                    state.clip.tracks.push_back(Track(tracks[t], source, ItemEntry(where + ".clip", t)));
                state.clip.name = state.name;
            }
            state.loop = Flag(entry, "loop", source, where);
            state.jumpSeconds = Duration(entry, "jumpDuration", source, where);
            controller.states.push_back(std::move(state));
        });
    }
    // Without an "initial" the first state listed is used. There is one, because an empty list was
    // refused above and each entry either added a state or threw.
    controller.initial = OptionalText(json, "initial", controller.states.front().name, source, "initial");
    if (!controller.FindState(controller.initial))
        Fail(source, "initial", "unknown state '" + controller.initial + "'");

    const nlohmann::json& transitions = List(json, "transitions", source);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const std::string where = "transitions[" + std::to_string(i) + "]";
        Entry(source, where, [&] {
            const auto& entry = transitions[i];
            const ContentObject checked(entry, source, where, {"from", "to", "trigger", "after", "duration"});
            AnimatorTransition transition;
            transition.from = Text(entry, "from", source, where);
            transition.to = Text(entry, "to", source, where);
            transition.trigger = OptionalText(entry, "trigger", "", source, where);
            if (entry.contains("after"))
                transition.afterSeconds = Number(entry, "after", source, where);
            transition.fadeSeconds = Duration(entry, "duration", source, where);
            if (transition.from != "*" && !controller.FindState(transition.from))
                Fail(source, where, "unknown state '" + transition.from + "'");
            if (!controller.FindState(transition.to))
                Fail(source, where, "unknown state '" + transition.to + "'");
            // Tests whether a time was given, not its size: an "after" of 0 counts as a way to
            // leave.
            if (transition.trigger.empty() && !transition.afterSeconds)
                Fail(source, where, "needs a trigger or an 'after' time");
            controller.transitions.push_back(std::move(transition));
        });
    }
    // Comes last because the indices and exits it works out hold only while the states and
    // transitions stay as they are.
    controller.Resolve();
    return controller;
}

// States with a clip of their own have no clip name and are passed over. The first state in
// content order that names a missing clip ends the check.
void AnimatorController::CheckClips(const ClipLibrary& clips, const std::string& source) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (!states[i].clipName.empty() && !clips.contains(states[i].clipName))
            Fail(source, "states[" + std::to_string(i) + "]",
                 "state '" + states[i].name + "' plays clip '" + states[i].clipName +
                     "', which the model lacks");
}

}  // namespace engine
