#include "engine/anim/Animator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _triggers.clear();
    _state = -1;
    if (_controller) {
        Enter(_controller->StateIndex(_controller->initial));
        ApplyPose();
    }
    Relist();
}

void Animator::SetTrigger(const std::string& trigger) {
    if (Trace::IsOpen())  // the fields cost allocations; make them only for an open trace
        Trace::Write("trigger", {{"name", trigger}, {"on", Owner().Name()}});
    const NameId name(trigger);
    if (std::any_of(_triggers.begin(), _triggers.end(), [&](const auto& set) { return set.name == name; }))
        return;  // already set, and as early as it can be
    _triggers.push_back({name, GetScene().NextTurnFrame(*this)});
    Relist();
}

void Animator::ResetTrigger(const std::string& trigger) {
    std::erase_if(_triggers, [name = NameId(trigger)](const auto& set) { return set.name == name; });
    Relist();
}

bool Animator::IsTriggerSet(const std::string& trigger) const {
    const NameId name(trigger);
    return std::any_of(_triggers.begin(), _triggers.end(), [&](const auto& set) { return set.name == name; });
}

void Animator::Play(const std::string& state) {
    if (Trace::IsOpen())
        Trace::Write("state", {{"name", state}, {"on", Owner().Name()}});
    if (const int target = _controller ? _controller->StateIndex(state) : -1; target >= 0) {
        Enter(target);
        ApplyPose();
    }
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return _state < 0 ? none : _controller->states[static_cast<std::size_t>(_state)].name;
}

void Animator::Awake() {
    _system = &AnimatorSystem::Of(GetScene());
    Relist();
}

void Animator::OnDestroy() {
    if (_listed)
        _system->_withWork.Remove(*this);
    _listed = false;
    _system = nullptr;
}

bool Animator::HasWork() const {
    return _controller && (!_triggers.empty() || _controller->exits[static_cast<std::size_t>(_state)].timed);
}

void Animator::Relist() {
    if (!_system || _listed == HasWork())
        return;  // not awake yet (Awake lists it), or already where it belongs
    _listed = !_listed;
    if (_listed)
        _system->_withWork.Insert(*this);
    else
        _system->_withWork.Remove(*this);
}

bool Animator::StepStateMachine() {
    if (!_controller)
        return false;
    const AnimatorController::Exits& exits = _controller->exits[static_cast<std::size_t>(_state)];
    if (exits.timed)  // only a timed exit reads the time in the state
        _timeInState += Time::DeltaTime();
    const std::int64_t frame = Time::FrameCount();
    for (std::size_t index : exits.transitions) {
        const AnimatorTransition& transition = _controller->transitions[index];
        if (transition.afterSeconds && _timeInState < *transition.afterSeconds)
            continue;
        if (!transition.triggerName.Empty()) {
            const auto set =
                std::find_if(_triggers.begin(), _triggers.end(), [&](const SetTriggerEntry& entry) {
                    return entry.name == transition.triggerName && entry.fromFrame <= frame;
                });
            if (set == _triggers.end())
                continue;
            _triggers.erase(set);  // Enter below lists the animator anew
        }
        Enter(transition.toState);
        return true;  // one transition per frame, like a single layer
    }
    return false;
}

void Animator::Enter(int state) {
    _state = state;
    _timeInState = 0;
    Relist();
}

void Animator::ApplyPose() {
    const AnimatorState& state = _controller->states[static_cast<std::size_t>(_state)];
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

AnimatorSystem& AnimatorSystem::Of(Scene& scene) {
    if (AnimatorSystem* system = scene.FindSystem<AnimatorSystem>())
        return *system;
    return scene.AddSystem<AnimatorSystem>();
}

void AnimatorSystem::Animate() {
    _entered.clear();
    _withWork.Walk(std::numeric_limits<std::uint64_t>::max(), [this](Component& component) {
        auto& animator = static_cast<Animator&>(component);
        if (animator.IsRunning() && animator.StepStateMachine())
            _entered.emplace_back(animator);
    });
    // A pose may switch objects on and off, and their hooks may destroy an animator.
    for (const Weak<Animator>& animator : _entered)
        if (Animator* entered = animator.Get())
            entered->ApplyPose();
    _withWork.Compact();
}

}  // namespace engine
