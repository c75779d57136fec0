#include "engine/anim/Animator.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _triggers.clear();
    if (const AnimatorState* initial = _controller ? _controller->FindState(_controller->initial) : nullptr)
        Enter(*initial);
}

void Animator::SetTrigger(const std::string& trigger) {
    Trace::Write("trigger", {{"name", trigger}, {"on", Owner().Name()}});
    _triggers.insert(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
    _triggers.erase(trigger);
}

void Animator::Play(const std::string& state) {
    Trace::Write("state", {{"name", state}, {"on", Owner().Name()}});
    if (const AnimatorState* target = _controller ? _controller->FindState(state) : nullptr)
        Enter(*target);
}

void Animator::Update() {
    if (!_controller)
        return;
    _timeInState += Time::DeltaTime();
    for (const AnimatorTransition& transition : _controller->transitions) {
        if (transition.from != "*" && transition.from != _state)
            continue;
        if (transition.afterSeconds && _timeInState < *transition.afterSeconds)
            continue;
        if (!transition.trigger.empty()) {
            if (!_triggers.count(transition.trigger))
                continue;
            _triggers.erase(transition.trigger);
        }
        Enter(*_controller->FindState(transition.to));
        return;  // one transition per frame, like a single layer
    }
}

void Animator::Enter(const AnimatorState& state) {
    _state = state.name;
    _timeInState = 0;
    ApplyClip(state);
}

void Animator::ApplyClip(const AnimatorState& state) {
    for (const ClipKey& key : state.clip) {
        Object* target = Owner().FindPath(key.path);
        if (!target)
            continue;  // content may name parts a variant of the object lacks
        if (key.property == "active") {
            target->SetActive(key.value != 0);
            continue;
        }
        if (auto* rect = target->GetComponent<ui::RectTransform>()) {
            if (key.property == "z")
                continue;  // a UI rect has no depth
            glm::vec2 position = rect->AnchoredPosition();
            (key.property == "x" ? position.x : position.y) = key.value;
            rect->SetAnchoredPosition(position);
        } else {
            glm::vec3 position = target->LocalPosition();
            (key.property == "x" ? position.x : key.property == "y" ? position.y : position.z) = key.value;
            target->SetLocalPosition(position);
        }
    }
}

}  // namespace engine
