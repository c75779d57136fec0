#include "engine/anim/AnimatorController.h"

#include <stdexcept>

#include "engine/core/Fatal.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& entry, const std::string& rule) {
    throw std::runtime_error(source + ": " + entry + ": " + rule);
}

/// Runs `read` on one entry; a field of the wrong type becomes an error naming the entry.
template <class Read>
void Entry(const std::string& source, const std::string& entry, Read&& read) {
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

float Number(const nlohmann::json& object, const char* key, const std::string& source,
             const std::string& entry) {
    if (!object[key].is_number())
        Fail(source, entry, std::string("'") + key + "' must be a number");
    return object[key].get<float>();
}

const nlohmann::json& List(const nlohmann::json& object, const char* key, const std::string& source) {
    static const nlohmann::json empty = nlohmann::json::array();
    if (!object.contains(key))
        return empty;
    if (!object[key].is_array())
        Fail(source, key, "must be a list");
    return object[key];
}

bool KnownProperty(const std::string& property) {
    return property == "active" || property == "x" || property == "y" || property == "z";
}

}  // namespace

const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    const int index = StateIndex(stateName);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
}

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
        if ((transition.from != "*" && transition.fromState < 0) || transition.toState < 0)
            Fatal("animator controller '" + name + "': a transition from '" + transition.from + "' to '" +
                  transition.to + "' names a state it lacks");
        transition.triggerName = NameId(transition.trigger);
    }
    exits.assign(states.size(), {});
    for (std::size_t state = 0; state < states.size(); ++state)
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& transition = transitions[i];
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
    const nlohmann::json& states = List(json, "states", source);
    if (states.empty())
        Fail(source, "states", "needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        Entry(source, where, [&] {
            const auto& entry = states[i];
            AnimatorState state{Text(entry, "name", source, where), {}};
            if (controller.FindState(state.name))
                Fail(source, where, "duplicate state '" + state.name + "'");
            for (const auto& key : List(entry, "clip", source + ": " + where)) {
                ClipKey clipKey{OptionalText(key, "path", "", source, where),
                                Text(key, "property", source, where),
                                key.contains("value") ? Number(key, "value", source, where) : 0.0f};
                if (!KnownProperty(clipKey.property))
                    Fail(source, where, "unknown property '" + clipKey.property + "'");
                state.clip.push_back(std::move(clipKey));
            }
            controller.states.push_back(std::move(state));
        });
    }
    controller.initial = OptionalText(json, "initial", controller.states.front().name, source, "initial");
    if (!controller.FindState(controller.initial))
        Fail(source, "initial", "unknown state '" + controller.initial + "'");

    const nlohmann::json& transitions = List(json, "transitions", source);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const std::string where = "transitions[" + std::to_string(i) + "]";
        Entry(source, where, [&] {
            const auto& entry = transitions[i];
            AnimatorTransition transition;
            transition.from = Text(entry, "from", source, where);
            transition.to = Text(entry, "to", source, where);
            transition.trigger = OptionalText(entry, "trigger", "", source, where);
            if (entry.contains("after"))
                transition.afterSeconds = Number(entry, "after", source, where);
            if (transition.from != "*" && !controller.FindState(transition.from))
                Fail(source, where, "unknown state '" + transition.from + "'");
            if (!controller.FindState(transition.to))
                Fail(source, where, "unknown state '" + transition.to + "'");
            if (transition.trigger.empty() && !transition.afterSeconds)
                Fail(source, where, "needs a trigger or an 'after' time");
            controller.transitions.push_back(std::move(transition));
        });
    }
    controller.Resolve();
    return controller;
}

}  // namespace engine
