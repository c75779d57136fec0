#include "engine/anim/AnimatorController.h"

#include <stdexcept>

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& entry, const std::string& rule) {
    throw std::runtime_error(source + ": " + entry + ": " + rule);
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& source,
                 const std::string& entry) {
    if (!object.contains(key) || !object[key].is_string())
        Fail(source, entry, std::string("needs the text '") + key + "'");
    return object[key].get<std::string>();
}

bool KnownProperty(const std::string& property) {
    return property == "active" || property == "x" || property == "y" || property == "z";
}

}  // namespace

const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (const auto& state : states)
        if (state.name == stateName)
            return &state;
    return nullptr;
}

AnimatorController AnimatorController::FromJson(const nlohmann::json& json, const std::string& source) {
    AnimatorController controller;
    if (!json.is_object())
        Fail(source, "file", "must be a JSON object");
    if (!json.contains("states") || !json["states"].is_array() || json["states"].empty())
        Fail(source, "states", "needs at least one state");
    for (std::size_t i = 0; i < json["states"].size(); ++i) {
        const auto& entry = json["states"][i];
        const std::string where = "states[" + std::to_string(i) + "]";
        AnimatorState state{Text(entry, "name", source, where), {}};
        if (controller.FindState(state.name))
            Fail(source, where, "duplicate state '" + state.name + "'");
        for (const auto& key : entry.value("clip", nlohmann::json::array())) {
            ClipKey clipKey{key.value("path", ""), Text(key, "property", source, where),
                            key.value("value", 0.0f)};
            if (!KnownProperty(clipKey.property))
                Fail(source, where, "unknown property '" + clipKey.property + "'");
            state.clip.push_back(std::move(clipKey));
        }
        controller.states.push_back(std::move(state));
    }
    controller.initial = json.value("initial", controller.states.front().name);
    if (!controller.FindState(controller.initial))
        Fail(source, "initial", "unknown state '" + controller.initial + "'");

    for (std::size_t i = 0; i < json.value("transitions", nlohmann::json::array()).size(); ++i) {
        const auto& entry = json["transitions"][i];
        const std::string where = "transitions[" + std::to_string(i) + "]";
        AnimatorTransition transition{Text(entry, "from", source, where), Text(entry, "to", source, where),
                                      entry.value("trigger", ""), std::nullopt};
        if (entry.contains("after"))
            transition.afterSeconds = entry["after"].get<float>();
        if (transition.from != "*" && !controller.FindState(transition.from))
            Fail(source, where, "unknown state '" + transition.from + "'");
        if (!controller.FindState(transition.to))
            Fail(source, where, "unknown state '" + transition.to + "'");
        if (transition.trigger.empty() && !transition.afterSeconds)
            Fail(source, where, "needs a trigger or an 'after' time");
        controller.transitions.push_back(std::move(transition));
    }
    return controller;
}

}  // namespace engine
