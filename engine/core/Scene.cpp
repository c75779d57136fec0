/*
 * Runs a scene frame by frame and owns its objects, from creation to deletion. Components get a
 * rising sequence number, are woken and enabled by SyncComponent, and sit in lists that the frame
 * walks; Step drives these walks, then contacts, routines, systems, transforms and destroys in a
 * fixed order. Hooks may create, disable or destroy things in the middle of a pass, so work is
 * mostly held as weak handles, swapped out of its queue before it is handled, or visited by index.
 * A build puts off waking until its outermost level ends.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Fatal.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

Scene*& ActiveScene() {
    static Scene* active = nullptr;
    return active;
}

}  // namespace

Scene::Scene() = default;

// Each DestroyNow takes its root out of `_roots`, which is what ends the loop. The active pointer
// is cleared last, so OnDisable and OnDestroy hooks can still reach this scene through Active().
Scene::~Scene() {
    while (!_roots.empty()) DestroyNow(*_roots.back());
    for (auto& running : _routines)
        if (running.handle)
            running.handle.destroy();
    if (ActiveScene() == this)
        ActiveScene() = nullptr;
}

Scene& Scene::Active() {
    if (!ActiveScene())
        Fatal("Scene::Active() was called while no scene is active");
    return *ActiveScene();
}

bool Scene::HasActive() {
    return ActiveScene() != nullptr;
}
void Scene::MakeActive() {
    ActiveScene() = this;
}

// The list that owns the object: its parent's children or, without a parent, the scene's roots.
std::vector<std::unique_ptr<Object>>& Scene::SiblingsOf(Object* parent) {
    return parent ? parent->_children : _roots;
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    std::unique_ptr<Object> object(new Object(*this, std::move(name)));
    Object& created = *object;
    created._parent = parent;
    SiblingsOf(parent).push_back(std::move(object));
    if (!parent || !parent->_transformStale)
        TransformChanged(created);  // stale from the start; the transform phase works it out
    return created;
}

// The build holds back Awake and OnEnable until the new tree hangs under its parent, so the hooks
// see its final place. Passing false keeps the template's local position and rotation.
Object& Scene::Instantiate(const Template& source, Object* parent) {
    Object* root = nullptr;
    Build([&] {
        root = &source.build(*this);
        root->SetParent(parent, false);
    });
    return *root;
}

Object& Scene::Instantiate(const Template& source, Object* parent, const glm::vec3& position,
                           const glm::quat& rotation) {
    Object* root = nullptr;
    Build([&] {
        root = &source.build(*this);
        root->SetParent(parent, false);
        // World values depend on the parent, so they are set after SetParent, and still inside the
        // build so that Awake already finds them.
        root->SetPosition(position);
        root->SetRotation(rotation);
    });
    return *root;
}

// Builds nest: a template that instantiates another takes the depth 0, 1, 2, 1, 0, and only the
// last step back to 0 wakes what both of them made.
void Scene::Build(const std::function<void()>& build) {
    ++_buildDepth;
    build();
    if (--_buildDepth == 0)
        FlushBuild();
}

void Scene::FlushBuild() {
    std::vector<Weak<Component>> built;
    // Hooks run below may start a build of their own, which fills and flushes `_built` again, so
    // this batch is moved out first. A component listed twice does no harm: the second sync finds
    // its flags already up to date.
    built.swap(_built);
    for (const auto& component : built)
        if (Component* c = component.Get())
            SyncComponent(*c);
}

void Scene::Register(Component& component) {
    // Numbered before the sync, as Awake may add more components at once, and those must get
    // higher numbers.
    component._sequence = _nextSequence++;
    SyncComponent(component);
}

// Works out list membership afresh from the flags, so it must be called after each change to
// `_live` or `_started`, and an extra call changes nothing. `_started` divides the lists: a
// component waits for Start or gets updates, not both.
void Scene::Relist(Component& component) {
    const bool live = component._live;
    const auto place = [&component](ComponentList& list, bool& listed, bool wanted) {
        if (listed == wanted)
            return;
        listed = wanted;
        if (wanted)
            list.Insert(component);
        else
            list.Remove(component);
    };
    place(_waitingForStart, component._waitsForStart, live && !component._started);
    place(_updating, component._inUpdates, live && component._started && component._updates);
    place(_fixedUpdating, component._inFixedUpdates, live && component._started && component._fixedUpdates);
}

// Depth first, an object's own components before its children's. The handles are weak because
// callers run hooks on the result, and one hook may destroy components further on.
void Scene::CollectComponents(Object& object, std::vector<Weak<Component>>& out) const {
    for (const auto& component : object._components) out.emplace_back(component.get());
    for (const auto& child : object._children) CollectComponents(*child, out);
}

void Scene::SyncActivity(Object& object) {
    std::vector<Weak<Component>> components;
    CollectComponents(object, components);
    if (_buildDepth > 0) {  // the build brings them in line when it ends
        _built.insert(_built.end(), components.begin(), components.end());
        return;
    }
    for (const auto& component : components)
        if (Component* c = component.Get())
            SyncComponent(*c);
}

// Brings one component in line with its owner's activity. Awake needs only an active owner and
// runs once; OnEnable also needs the component itself to be enabled.
void Scene::SyncComponent(Component& component) {
    if (_buildDepth > 0) {
        _built.emplace_back(component);
        return;
    }
    Object& owner = component.Owner();
    // No hooks from here for an object on its way out; DestroyNow gives it its OnDisable and
    // OnDestroy.
    if (owner.IsDestroying())
        return;
    const Weak<Component> self(component);
    if (owner.ActiveInHierarchy() && !component._awoken) {
        // Set before the call, so that a sync started from within Awake does not wake it again.
        component._awoken = true;
        component.Awake();
        if (!self)
            return;
    }
    // Worked out after Awake, which may have disabled the component or its object; OnEnable is
    // then left out.
    const bool live = component._awoken && component.IsActiveAndEnabled();
    if (live && !component._live) {
        component._live = true;
        Relist(component);
        component.OnEnable();
    } else if (!live && component._live) {
        component._live = false;
        Relist(component);
        component.OnDisable();
        // The routines are destroyed, not paused: enabling the component again does not bring them
        // back.
        StopRoutines(component);
    }
}

// Marks the whole subtree, so that IsDestroying on a child answers without looking at its parents.
void Scene::MarkDestroying(Object& object) {
    object._destroying = true;
    for (const auto& child : object._children) MarkDestroying(*child);
}

void Scene::Destroy(Object& object, float delaySeconds) {
    if (object.IsDestroying())
        return;
    if (delaySeconds > 0) {
        // The object is not marked yet and goes on as usual until the time is up. Several requests
        // may wait for one object; the first to run out takes effect.
        _delayedDestroy.push_back({Weak<Object>(object), delaySeconds, Time::FrameCount()});
        return;
    }
    MarkDestroying(object);
    _pendingDestroy.emplace_back(object);
}

// Does not wait for the destroy phase, so the caller must not use the reference afterwards.
void Scene::DestroyImmediate(Object& object) {
    MarkDestroying(object);
    DestroyNow(object);
}

// Hooks for the whole subtree run first, while its objects are still linked together; only then is
// the object taken from its siblings and deleted. OnDisable goes only to live components and
// OnDestroy only to those that were awoken.
void Scene::DestroyNow(Object& object) {
    std::vector<Weak<Component>> components;
    CollectComponents(object, components);
    for (const auto& handle : components) {
        Component* component = handle.Get();
        if (!component)
            continue;
        if (component->_live) {
            component->_live = false;
            Relist(*component);
            component->OnDisable();
        }
        if (component->_awoken)
            component->OnDestroy();
        StopRoutines(*component);
    }

    const Weak<Object> self(object);
    if (!self)
        return;  // a hook destroyed it already
    auto& siblings = SiblingsOf(object._parent);
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == &object; });
    if (it != siblings.end()) {
        // Ownership moves out before the erase, so the sibling list is already in order when the
        // destructors run.
        std::unique_ptr<Object> doomed = std::move(*it);
        siblings.erase(it);
        doomed.reset();
    }
}

void Scene::RunPendingDestroys() {
    // OnDisable and OnDestroy may ask for more destroys, which land in the emptied queue and are
    // handled by another round. If a parent and its child are both pending, the child's handle may
    // be empty by its turn.
    while (!_pendingDestroy.empty()) {
        std::vector<Weak<Object>> pending;
        pending.swap(_pendingDestroy);
        for (const auto& handle : pending)
            if (Object* object = handle.Get())
                DestroyNow(*object);
    }
}

std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> roots;
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

// Depth first with its own stack; pushing in reverse makes the first sibling come off first. With
// roots A (child C) and B the order is A, C, B. ActiveSelf is enough, as nothing below an inactive
// object gets pushed.
Object* Scene::Find(std::string_view name, bool includeInactive) const {
    std::vector<Object*> stack;
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* object = stack.back();
        stack.pop_back();
        if (!includeInactive && !object->ActiveSelf())
            continue;
        if (object->Name() == name && !object->IsDestroying())
            return object;
        for (auto it = object->_children.rbegin(); it != object->_children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

void Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return;
    if (!owner.IsActiveAndEnabled()) {
        handle.destroy();
        return;
    }
    // Listed before it first runs, so that StopRoutines can find it if its body disables the
    // owner. The frame number keeps ResumeRoutines from resuming it a second time in this frame.
    _routines.push_back({Weak<Component>(owner), handle, Time::FrameCount()});
    // A running routine may start another, so the outer handle is put back once the inner one
    // yields.
    const Routine::Handle outer = _resuming;
    _resuming = handle;
    handle.resume();
    _resuming = outer;
    // Looked up again by handle, since the body may have started routines and so moved the
    // vector's entries.
    for (auto& running : _routines) {
        if (running.handle != handle)
            continue;
        if (handle.done() || running.stopped) {
            handle.destroy();
            running.handle = {};
        }
        break;
    }
}

void Scene::StopRoutines(const Component& owner) {
    for (auto& running : _routines) {
        if (!running.handle || running.owner.Get() != &owner)
            continue;
        if (running.handle == _resuming) {
            // A coroutine must not be destroyed while it is running, so whoever resumed it does so
            // after it yields.
            running.stopped = true;  // destroyed once it returns control
        } else {
            running.handle.destroy();
            running.handle = {};
        }
    }
}

void Scene::ResumeRoutines() {
    // Routines started by the ones resumed here lie beyond this count and wait for the next frame.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningRoutine& running = _routines[i];
        if (!running.handle || running.startFrame >= Time::FrameCount())
            continue;
        Component* owner = running.owner.Get();
        if (!owner || !owner->IsActiveAndEnabled()) {
            running.handle.destroy();
            running.handle = {};
            continue;
        }
        auto& promise = running.handle.promise();
        if (promise.waitSeconds > 0) {
            // A wait of 0.05 s at 0.02 s a frame leaves 0.03, 0.01, then -0.01, so it resumes on
            // the third frame. The overshoot is not carried into the next wait, which sets the
            // value anew.
            promise.waitSeconds -= Time::DeltaTime();
            if (promise.waitSeconds > 0)
                continue;
        }
        Routine::Handle handle = running.handle;  // resume() is not const everywhere
        _resuming = handle;
        handle.resume();
        _resuming = {};
        RunningRoutine& after = _routines[i];  // the vector may have grown meanwhile
        if (handle.done() || after.stopped) {
            handle.destroy();
            after.handle = {};
        }
    }
    // Finished entries are dropped only here, because the loop above relies on its indexes staying
    // put.
    std::erase_if(_routines, [](const RunningRoutine& r) { return !r.handle; });
}

void Scene::QueueContact(ContactKind kind, Object& a, Object& b) {
    _contacts.push_back({kind, Weak<Object>(a), Weak<Object>(b)});
}

// The frame in which the component's next Update can come. While component 5 updates, the answer
// for 8 is this frame, and for 3 or 5 itself the next one.
std::int64_t Scene::NextTurnFrame(const Component& component) const {
    // Only the update pass of this frame, before it reaches the component, leaves it a turn to come.
    const bool turnToCome = _phase == FramePhase::Updates && _turn < component._sequence;
    return Time::FrameCount() + (turnToCome ? 0 : 1);
}

// The order matters: contacts queued during fixed steps go out in the same frame, transforms are
// refreshed after scripts and animation have moved things, and extraction comes after destroyed
// objects are gone.
void Scene::Step(float realSeconds) {
    Time::Advance(realSeconds);
    _phase = FramePhase::Updates;
    RunUpdates();
    _phase = FramePhase::FixedStep;
    RunFixedSteps();
    _phase = FramePhase::Contacts;
    DispatchContacts();
    _phase = FramePhase::Routines;
    ResumeRoutines();
    _phase = FramePhase::Animation;
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->Animate();
    _phase = FramePhase::Transforms;
    UpdateTransforms();
    _phase = FramePhase::Destroys;
    RunDestroys();
    _phase = FramePhase::Extraction;
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->Extract();
    _phase = FramePhase::Idle;
}

void Scene::RunUpdates() {
    // Components made from here on wait for the next frame.
    const std::uint64_t madeBefore = _nextSequence;
    _turn = 0;
    _waitingForStart.Walk(madeBefore, [this](Component& component) {
        if (component.Owner().IsDestroying())
            return;
        // Moved to the update lists before Start runs, so its first Update follows in this same
        // frame, once the waiting components have had their Start.
        component._started = true;
        Relist(component);
        component.Start();
    });
    _updating.Walk(madeBefore, [this](Component& component) {
        _turn = component._sequence;
        if (component.Owner().IsDestroying())
            return;
        component.Update();
    });
    // Past every sequence number, so NextTurnFrame finds no turn left in this frame.
    _turn = std::numeric_limits<std::uint64_t>::max();
}

// Turns uneven frame times into equal steps: with a step of 0.02 and 0.05 owed, two steps run and
// 0.01 stays for the next frame.
void Scene::RunFixedSteps() {
    const float step = Time::FixedDeltaTime();
    _fixedTimeOwed += Time::DeltaTime();
    int steps = 0;
    for (; _fixedTimeOwed >= step && steps < MAX_FIXED_STEPS; ++steps) {
        _fixedTimeOwed -= step;
        _fixedUpdating.Walk(_nextSequence, [](Component& component) {
            if (!component.Owner().IsDestroying())
                component.FixedUpdate();
        });
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->FixedStep(step);
    }
    // After a long frame the whole steps beyond the cap are given up and only the part below one
    // step is kept; otherwise the backlog would slow the following frames too.
    if (steps == MAX_FIXED_STEPS)
        _fixedTimeOwed = std::fmod(_fixedTimeOwed, static_cast<double>(step));  // dropped, not owed
}

void Scene::DispatchContacts() {
    _dispatching.swap(_contacts);  // contacts queued by the callbacks go out in the next frame
    const auto tell = [](ContactKind kind, Object& self, Object& other) {
        // An object being destroyed hears nothing more, but its partner is still told about the
        // contact.
        if (self.IsDestroying())
            return;
        const Weak<Object> selfHandle(self);
        const Weak<Object> otherHandle(other);
        // By index: a callback may add components to the object, or destroy one of the two at once.
        for (std::size_t i = 0; selfHandle && otherHandle && i < self._components.size(); ++i) {
            Component& component = *self._components[i];
            if (!component._live)
                continue;
            switch (kind) {
                case ContactKind::CollisionEnter:
                    component.OnCollisionEnter(other);
                    break;
                case ContactKind::CollisionExit:
                    component.OnCollisionExit(other);
                    break;
                case ContactKind::TriggerEnter:
                    component.OnTriggerEnter(other);
                    break;
                case ContactKind::TriggerExit:
                    component.OnTriggerExit(other);
                    break;
            }
        }
    };
    for (const Contact& contact : _dispatching) {
        Object* a = contact.a.Get();
        Object* b = contact.b.Get();
        if (!a || !b)
            continue;  // one of them is gone: nothing to hand out
        tell(contact.kind, *a, *b);
        // Fetched again, as the callbacks on the first object may have destroyed either of the
        // two.
        if ((a = contact.a.Get()) && (b = contact.b.Get()))
            tell(contact.kind, *b, *a);
    }
    _dispatching.clear();
}

void Scene::UpdateTransforms() {
    _refreshing.swap(_staleTransforms);
    for (const auto& handle : _refreshing)
        if (Object* object = handle.Get())
            object->RefreshBelow();
    _refreshing.clear();
}

void Scene::RunDestroys() {
    for (auto& delayed : _delayedDestroy) {
        if (delayed.requestedFrame >= Time::FrameCount())
            continue;
        // Counting starts the frame after the request: 0.05 s asked for in frame 10, at 0.02 s a
        // frame, runs out in frame 13.
        delayed.secondsLeft -= Time::DeltaTime();
        if (delayed.secondsLeft <= 0)
            if (Object* object = delayed.target.Get())
                Destroy(*object);
    }
    std::erase_if(_delayedDestroy, [](const DelayedDestroy& d) { return d.secondsLeft <= 0 || !d.target; });

    // Comes after the countdown, so an object whose delay has just run out is deleted in this same
    // frame.
    RunPendingDestroys();
    // Places left empty by destroyed or stopped components close up once per frame, and only when
    // some component left.
    _waitingForStart.Compact();
    _updating.Compact();
    _fixedUpdating.Compact();
}

}  // namespace engine
