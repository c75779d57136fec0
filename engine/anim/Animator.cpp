/*
 * Plays keyframe clips on the objects below an animator, driven by a state machine whose
 * transitions wait for a trigger, for time spent in the state, or for both. Entering a state
 * resolves its clip's tracks into bindings (the object, its part and, for a fade, the value to
 * start from), and each pose samples those bindings and writes the results. Animate steps the
 * state machines first, then advances the poses, then applies the first pose of states entered in
 * that call. The scene's system keeps one list for state machine work and one for moving poses, so
 * an idle animator costs nothing per frame; Relist keeps both in step with the animator's fields.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

/// What a state plays when its named clip is missing from the model.
const AnimationClip NO_CLIP;

bool IsColour(AnimatedProperty property) {
    return property == AnimatedProperty::Red || property == AnimatedProperty::Green ||
           property == AnimatedProperty::Blue || property == AnimatedProperty::Alpha;
}

/// Which lane of a read vector holds a one-number property.
int Channel(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::X:
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::Red:
            return 0;
        case AnimatedProperty::Y:
        case AnimatedProperty::ScaleY:
        case AnimatedProperty::Green:
            return 1;
        case AnimatedProperty::Z:
        case AnimatedProperty::ScaleZ:
        case AnimatedProperty::Blue:
            return 2;
        default:
            // AsTrackValue is the sole caller and returns early for the other properties that
            // would land here, so Alpha is what remains.
            return 3;  // Alpha
    }
}

/// The part of `object` that holds the property, or nullptr for the object's own transform and
/// flag. False when the object cannot take the property at all (a colour without a graphic).
bool FindPart(Object& object, AnimatedProperty property, Component*& part) {
    using P = AnimatedProperty;
    part = nullptr;
    if (property == P::X || property == P::Y || property == P::Z || property == P::Position) {
        part = object.GetComponent<ui::RectTransform>();
        // Without a rect the part stays null and the answer is still true: Read and Write then use
        // the object's local position.
        return !(part && property == P::Z);  // a UI rect has no depth
    }
    if (IsColour(property))
        part = object.GetComponent<ui::Graphic>();
    else if (property == P::Fill)
        part = object.GetComponent<ui::Image>();
    else if (property == P::GroupAlpha)
        part = object.GetComponent<ui::CanvasGroup>();
    else
        return true;
    return part != nullptr;
}

// Returns the whole vector the property belongs to, not its own number: X of a rect at (30, 12)
// reads as (30, 12, 0, 0), and AsTrackValue picks the lane. `part` must be what FindPart gave for
// this same property, since the casts are unchecked.
glm::vec4 Read(const Object& object, Component* part, AnimatedProperty property) {
    using P = AnimatedProperty;
    switch (property) {
        case P::Active:
            return glm::vec4(object.ActiveSelf() ? 1.0f : 0.0f);
        case P::X:
        case P::Y:
        case P::Z:
        case P::Position:
            if (part) {
                const glm::vec2 at = static_cast<ui::RectTransform*>(part)->AnchoredPosition();
                return {at.x, at.y, 0.0f, 0.0f};
            }
            return glm::vec4(object.LocalPosition(), 0.0f);
        case P::Rotation:
            return FromQuat(object.LocalRotation());
        case P::ScaleX:
        case P::ScaleY:
        case P::ScaleZ:
        case P::Scale:
            return glm::vec4(object.LocalScale(), 0.0f);
        case P::Fill:
            return glm::vec4(static_cast<ui::Image*>(part)->FillAmount());
        case P::GroupAlpha:
            return glm::vec4(static_cast<ui::CanvasGroup*>(part)->Alpha());
        default:
            return static_cast<ui::Graphic*>(part)->GetColor();
    }
}

/// Writes the property's part of `value` (a number in x for the one-number properties). Each lane
/// is named: a lane picked at run time goes through memory and stalls the store that follows.
void Write(Object& object, Component* part, AnimatedProperty property, const glm::vec4& value) {
    using P = AnimatedProperty;
    // Each cast only where the property says what the part is.
    const auto rect = [part] { return static_cast<ui::RectTransform*>(part); };
    const auto graphic = [part] { return static_cast<ui::Graphic*>(part); };
    const float number = value.x;
    switch (property) {
        case P::Active:
            break;  // switched apart: its hooks may destroy things
        // The one-number cases read the other lanes back from the object at each write, so
        // separate X and Y tracks on one object do not overwrite each other.
        case P::X:
            if (part)
                rect()->SetAnchoredPosition({number, rect()->AnchoredPosition().y});
            else
                object.SetLocalPosition({number, object.LocalPosition().y, object.LocalPosition().z});
            break;
        case P::Y:
            if (part)
                rect()->SetAnchoredPosition({rect()->AnchoredPosition().x, number});
            else
                object.SetLocalPosition({object.LocalPosition().x, number, object.LocalPosition().z});
            break;
        case P::Z:
            object.SetLocalPosition({object.LocalPosition().x, object.LocalPosition().y, number});
            break;
        case P::Position:
            if (part)
                rect()->SetAnchoredPosition(glm::vec2(value));
            else
                object.SetLocalPosition(glm::vec3(value));
            break;
        case P::Rotation:
            object.SetLocalRotation(ToQuat(value));
            break;
        case P::ScaleX:
            object.SetLocalScale({number, object.LocalScale().y, object.LocalScale().z});
            break;
        case P::ScaleY:
            object.SetLocalScale({object.LocalScale().x, number, object.LocalScale().z});
            break;
        case P::ScaleZ:
            object.SetLocalScale({object.LocalScale().x, object.LocalScale().y, number});
            break;
        case P::Scale:
            object.SetLocalScale(glm::vec3(value));
            break;
        case P::Red:
            graphic()->SetColor(
                {number, graphic()->GetColor().g, graphic()->GetColor().b, graphic()->GetColor().a});
            break;
        case P::Green:
            graphic()->SetColor(
                {graphic()->GetColor().r, number, graphic()->GetColor().b, graphic()->GetColor().a});
            break;
        case P::Blue:
            graphic()->SetColor(
                {graphic()->GetColor().r, graphic()->GetColor().g, number, graphic()->GetColor().a});
            break;
        case P::Alpha:
            graphic()->SetColor(
                {graphic()->GetColor().r, graphic()->GetColor().g, graphic()->GetColor().b, number});
            break;
        case P::Fill:
            static_cast<ui::Image*>(part)->SetFillAmount(number);
            break;
        case P::GroupAlpha:
            static_cast<ui::CanvasGroup*>(part)->SetAlpha(number);
            break;
    }
}

/// The property's own number out of a whole read value, in x, as tracks keep it.
glm::vec4 AsTrackValue(AnimatedProperty property, const glm::vec4& read) {
    // Vectors and rotations are kept whole, and Read fills every lane with the same number for the
    // flag, the fill and the group alpha, so x is already right. The rest need their lane moved:
    // Green of (0.2, 0.5, 0.7, 1) becomes (0.5, 0, 0, 0).
    if (ValueSize(property) != 1 || property == AnimatedProperty::Active ||
        property == AnimatedProperty::Fill || property == AnimatedProperty::GroupAlpha)
        return read;
    return glm::vec4(read[Channel(property)], 0.0f, 0.0f, 0.0f);
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller,
                             std::shared_ptr<const ClipLibrary> clips) {
    // Bindings point at tracks inside the old controller's or library's clips, so they go before
    // the shared pointers that keep those clips alive are replaced.
    _bindings.clear();
    _controller = std::move(controller);
    _clips = std::move(clips);
    _triggers.clear();
    _stateClips.clear();
    _state = -1;
    if (_controller) {
        for (const AnimatorState& state : _controller->states) {
            const AnimationClip* clip = &state.clip;
            if (!state.clipName.empty()) {
                // A missing clip has no tracks and length 0: the state can still be entered and
                // left, but it writes nothing.
                clip = &NO_CLIP;
                if (_clips)
                    if (const auto named = _clips->find(state.clipName); named != _clips->end())
                        clip = &named->second;
            }
            // Exactly one entry per state, in the same order, because Bind looks the clip up by
            // state index.
            _stateClips.push_back(clip);
        }
        // The initial state is entered without a fade and posed at once, so the objects do not
        // wait for the next Animate to take its pose.
        Enter(_controller->StateIndex(_controller->initial), 0);
        ApplyPose();
    }
    // With a null controller Enter never ran, and this is what takes the animator off both lists.
    Relist();
}

void Animator::SetTrigger(const std::string& trigger) {
    if (Trace::IsOpen())  // the fields cost allocations; make them only for an open trace
        Trace::Write("trigger", {{"name", trigger}, {"on", Owner().Name()}});
    const NameId name(trigger);
    if (std::any_of(_triggers.begin(), _triggers.end(), [&](const auto& set) { return set.name == name; }))
        return;  // already set, and as early as it can be
    // The entry carries the first frame in which it may be used; StepStateMachine passes over it
    // until the frame count reaches that number.
    _triggers.push_back({name, GetScene().NextTurnFrame(*this)});
    Relist();
}

void Animator::ResetTrigger(const std::string& trigger) {
    std::erase_if(_triggers, [name = NameId(trigger)](const auto& set) { return set.name == name; });
    Relist();
}

// Also true for a trigger whose first usable frame has not come yet.
bool Animator::IsTriggerSet(const std::string& trigger) const {
    const NameId name(trigger);
    return std::any_of(_triggers.begin(), _triggers.end(), [&](const auto& set) { return set.name == name; });
}

void Animator::Play(const std::string& state) {
    if (Trace::IsOpen())
        Trace::Write("state", {{"name", state}, {"on", Owner().Name()}});
    // An unknown state name, or no controller, leaves the current state running. Naming the
    // current state restarts it, and triggers already set stay set.
    if (const int target = _controller ? _controller->StateIndex(state) : -1; target >= 0) {
        Enter(target, _controller->states[static_cast<std::size_t>(target)].jumpSeconds);
        ApplyPose();
    }
}

const std::string& Animator::CurrentState() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return _state < 0 ? none : _controller->states[static_cast<std::size_t>(_state)].name;
}

bool Animator::Posing() const {
    // A held clip stops counting once its time reaches its length, while a looping one counts for
    // as long as its state lasts. A fade counts even over a clip that never changes, since the
    // blend itself moves.
    return _controller &&
           (_fadeSeconds > 0 || (_clipMoves && _clipLength > 0 && (_loop || _clipTime < _clipLength)));
}

void Animator::Awake() {
    _system = &AnimatorSystem::Of(GetScene());
    // A controller set before this point could not be listed, as Relist returns early without a
    // system.
    Relist();
}

void Animator::OnDestroy() {
    // Taken out of the lists directly rather than through Relist, which would put an animator with
    // a moving clip back. Clearing the system afterwards turns any later Relist into a no-op.
    if (_listed)
        _system->_withWork.Remove(*this);
    if (_posingListed)
        _system->_posing.Remove(*this);
    _listed = _posingListed = false;
    _system = nullptr;
}

bool Animator::HasWork() const {
    // While a controller is set, `_state` is taken to be a valid index. A state without a timed
    // exit needs no stepping until a trigger is set, which is why SetTrigger relists.
    return _controller && (!_triggers.empty() || _controller->exits[static_cast<std::size_t>(_state)].timed);
}

void Animator::Relist() {
    if (!_system)
        return;  // not awake yet: Awake lists it
    const auto place = [this](ComponentList& list, bool& listed, bool belongs) {
        // The flag mirrors membership, so calling Relist again without a change neither inserts
        // twice nor removes twice.
        if (listed == belongs)
            return;
        listed = belongs;
        if (listed)
            list.Insert(*this);
        else
            list.Remove(*this);
    };
    place(_system->_withWork, _listed, HasWork());
    place(_system->_posing, _posingListed, Posing());
}

bool Animator::StepStateMachine() {
    if (!_controller)
        return false;
    const AnimatorController::Exits& exits = _controller->exits[static_cast<std::size_t>(_state)];
    if (exits.timed)  // only a timed exit reads the time in the state
        _timeInState += _unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const std::int64_t frame = Time::FrameCount();
    // The first transition in this order whose conditions hold wins.
    for (std::size_t index : exits.transitions) {
        const AnimatorTransition& transition = _controller->transitions[index];
        // Checked before the trigger, so a trigger set too early is kept until the time is up.
        // With a wait of 0.5 s and frames of 0.2 s, the sums 0.2 and 0.4 fail and 0.6 passes on
        // the third frame; Enter then restarts the count at 0.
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
        Enter(transition.toState, transition.fadeSeconds);
        // Keeps Animate's second walk from advancing the new clip in the frame it was entered, so
        // its first pose is not skipped.
        _posePending = true;
        return true;  // one transition per frame, like a single layer
    }
    return false;
}

void Animator::Enter(int state, float fadeSeconds) {
    _state = state;
    _timeInState = 0;
    if (_reducedMotion) {
        if (Trace::IsOpen())
            Trace::Write("cut", {{"state", _controller->states[static_cast<std::size_t>(state)].name},
                                 {"on", Owner().Name()}});
        Bind(0.0f);
        // Set after Bind, which resets the clip time to 0.
        _clipTime = _clipLength;  // the clip's last pose at once
    } else {
        Bind(fadeSeconds);
    }
    Relist();
}

void Animator::Bind(float fadeSeconds) {
    const AnimationClip& clip = *_stateClips[static_cast<std::size_t>(_state)];
    _bindings.clear();
    for (const AnimationTrack& track : clip.tracks) {
        Object* object = Owner().FindPath(track.path);
        Component* part = nullptr;
        // Objects and parts are looked up once here, not at every pose; a child added or renamed
        // later is not picked up until a state is entered again.
        if (!object || !FindPart(*object, track.property, part))
            continue;  // content may name parts a variant of the object lacks
        // A track that never changes gets a null pointer and its first value, which saves sampling
        // it at each pose.
        Binding binding{
            track.Moves() ? &track : nullptr, *object, part, track.property, track.values.front(), {}};
        // Read from the object as it stands, so a fade that interrupts another starts from the
        // half-blended values without a jump. Properties the new clip has no track for keep what
        // the old state left in them.
        if (fadeSeconds > 0)
            binding.from = AsTrackValue(track.property, Read(*object, part, track.property));
        _bindings.push_back(binding);
    }
    _clipTime = 0;
    _clipLength = clip.Length();
    _clipMoves = clip.Moves();
    _loop = _controller->states[static_cast<std::size_t>(_state)].loop;
    _fadeTime = 0;
    _fadeSeconds = fadeSeconds;
}

void Animator::AdvancePose(float seconds) {
    _clipTime += seconds;
    // The remainder carries over: at 1.4 s of a 1.5 s clip, a 0.2 s step lands on 0.1 s. The
    // length check avoids dividing by zero. A held clip's time may run past its end, and ApplyPose
    // clamps it.
    if (_loop && _clipLength > 0)
        _clipTime = std::fmod(_clipTime, _clipLength);
    _fadeTime += seconds;
    ApplyPose();
}

void Animator::ApplyPose() {
    _posePending = false;
    const float time = std::min(_clipTime, _clipLength);
    const bool fading = _fadeTime < _fadeSeconds;
    // At 0.05 s of a 0.2 s fade the fraction is 0.25 and the weight 0.25² × (3 − 0.5) ≈ 0.156.
    // Without a fade the division is never reached.
    const float weight = fading ? SmoothStep(_fadeTime / _fadeSeconds) : 1.0f;
    // By index: a hook run by an active flag may enter another state, which binds anew.
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const Binding& binding = _bindings[i];
        Object* object = binding.object.Get();
        if (!object)
            continue;
        glm::vec4 value = binding.moving ? binding.moving->Sample(time) : binding.still;
        if (binding.property == AnimatedProperty::Active) {
            if (object->ActiveSelf() != (value.x != 0)) {
                const Weak<Animator> self(this);
                object->SetActive(value.x != 0);
                if (!self)
                    return;  // a hook destroyed the animator
            }
            // Flags are not blended: they switch with the first pose of a fade. After SetActive
            // the `binding` reference may dangle, as a hook can rebuild the vector, so nothing
            // here may use it again.
            continue;
        }
        if (fading)
            value = binding.property == AnimatedProperty::Rotation
                        ? Blend(binding.property, binding.from, value, weight)
                        : binding.from + (value - binding.from) * weight;
        Write(*object, binding.part, binding.property, value);
    }
    // Posing counts any fade length above 0 as movement, so a finished fade must be zeroed for the
    // animator to leave the posing list.
    if (!fading)
        _fadeSeconds = 0;
    if (!Posing())
        Relist();  // the clip or the fade is over: nothing moves until the next state
}

AnimatorSystem& AnimatorSystem::Of(Scene& scene) {
    if (AnimatorSystem* system = scene.FindSystem<AnimatorSystem>())
        return *system;
    return scene.AddSystem<AnimatorSystem>();
}

void AnimatorSystem::Animate() {
    constexpr std::uint64_t everyone = std::numeric_limits<std::uint64_t>::max();
    // Holds weak references, because a hook run by one animator's pose can destroy another that is
    // still waiting in here.
    _entered.clear();
    _withWork.Walk(everyone, [this](Component& component) {
        auto& animator = static_cast<Animator&>(component);
        if (animator.IsRunning() && animator.StepStateMachine())
            _entered.emplace_back(animator);
    });
    // Poses may switch objects on and off, and their hooks may destroy an animator.
    const float seconds = Time::DeltaTime();
    const float realSeconds = Time::UnscaledDeltaTime();
    _posing.Walk(everyone, [seconds, realSeconds](Component& component) {
        auto& animator = static_cast<Animator&>(component);
        // Animators that entered a state above are skipped here and posed below at the time Enter
        // gave them, without this frame's seconds added.
        if (animator.IsRunning() && !animator._posePending)
            animator.AdvancePose(animator._unscaledTime ? realSeconds : seconds);
    });
    for (const Weak<Animator>& animator : _entered)
        if (Animator* entered = animator.Get())
            entered->ApplyPose();
    // Compacted only once both walks are over, since stepping and posing can relist animators
    // while a walk is under way.
    _withWork.Compact();
    _posing.Compact();
}

}  // namespace engine
