#pragma once
/// The scene: owns every object, runs the frame loop, instantiates templates and destroys objects.
/// Destruction asked for during a frame happens at the end of that frame, never under an iterator.
/// There is one active scene at a time; game code reaches it through `Scene::Active()`.
///
/// One frame (`Step`) runs these phases, always in this order:
///   1. Updates     Start of every component that has not started yet, then Update, in creation order;
///   2. Fixed step  as many fixed steps as the scaled time fed to the accumulator holds
///                  (`Time::FixedDeltaTime()` each, at most MAX_FIXED_STEPS a frame, none at time
///                  scale 0): FixedUpdate in creation order, then each system's FixedStep (physics);
///   3. Contacts    contacts and triggers queued during the fixed steps reach the components of both
///                  objects (OnCollisionEnter, OnTriggerEnter, ...); a destroyed object gets none;
///   4. Routines    each running routine resumes once, or counts down its wait;
///   5. Animation   each system's Animate: state machines, then poses;
///   6. Transforms  world transforms recomputed where a local transform changed;
///   7. Destroys    delayed destroys count down; then every destruction asked for happens;
///   8. Extraction  each system's Extract, from the settled scene: what the renderer will draw.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Weak.h"

namespace engine {

struct Template;

/// The phases of a frame, in order; `Idle` between frames.
enum class FramePhase {
    Idle,
    Updates,
    FixedStep,
    Contacts,
    Routines,
    Animation,
    Transforms,
    Destroys,
    Extraction
};

/// What a physics step found between two objects.
enum class ContactKind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

class Scene {
public:
    /// Fixed steps one frame may run at most; the time beyond them is dropped, so that a slow frame
    /// cannot make the next one slower still.
    static constexpr int MAX_FIXED_STEPS = 8;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The active scene; there must be one (without one, `Fatal`).
    static Scene& Active();
    static bool HasActive();
    /// Makes this the scene that `Active()` returns.
    void MakeActive();

    // Objects
    /// A new empty object under `parent` (nullptr: the scene root).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    /// Builds the template under `parent`, keeping the template's local layout.
    Object& Instantiate(const Template& source, Object* parent = nullptr);
    /// Builds the template under `parent` at a world position and rotation.
    Object& Instantiate(const Template& source, Object* parent, const glm::vec3& position,
                        const glm::quat& rotation);
    /// Runs `build`, waking the components it adds only once it returns, so that every reference
    /// between them is set before their Awake.
    void Build(const std::function<void()>& build);
    /// Destroys the object and its children at the end of the frame, or after `delaySeconds` of
    /// scaled time. Asking twice is harmless.
    void Destroy(Object& object, float delaySeconds = 0);
    /// Destroys the object and its children now. Not to be called from inside a component's hook
    /// on that object tree.
    void DestroyImmediate(Object& object);

    std::vector<Object*> Roots() const;
    /// The first object with that name, depth first in hierarchy order, or nullptr.
    Object* Find(std::string_view name, bool includeInactive = false) const;
    /// Every component of type T in the scene, in hierarchy order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& root : _roots) {
            auto below = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    // Systems
    /// Adds a system, owned by the scene until it goes; systems run in the order they were added.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *system;
        _systems.push_back(std::move(system));
        return added;
    }
    /// The first system of type T, or nullptr.
    template <class T>
    T* FindSystem() const {
        for (const auto& system : _systems)
            if (auto* found = dynamic_cast<T*>(system.get()))
                return found;
        return nullptr;
    }

    // Contacts
    /// Queues a contact between two objects, for the contact phase of this frame (or of the next
    /// frame, when queued after it). Physics calls it from inside its fixed step.
    void QueueContact(ContactKind kind, Object& a, Object& b);

    // Frame loop
    /// Runs one frame that lasted `realSeconds` (the clock caps and scales it): the phases above.
    void Step(float realSeconds);
    FramePhase Phase() const { return _phase; }
    /// The frame whose update pass is next to reach this component's place in creation order: this
    /// frame while the pass has not reached it yet, otherwise the next one. For work done in a later
    /// phase that must keep the timing of an Update (the animator's triggers).
    std::int64_t NextTurnFrame(const Component& component) const;

private:
    friend class Object;
    friend class Component;

    struct RunningRoutine {
        Weak<Component> owner;
        Routine::Handle handle;
        std::int64_t startFrame;
        bool stopped = false;
    };
    struct DelayedDestroy {
        Weak<Object> target;
        float secondsLeft;
        std::int64_t requestedFrame;  ///< counting starts with the frame after the request
    };
    struct Contact {
        ContactKind kind;
        Weak<Object> a;
        Weak<Object> b;
    };

    void Register(Component& component);
    /// Brings the hooks of every component at or below `object` in line with its activity.
    void SyncActivity(Object& object);
    void SyncComponent(Component& component);
    /// Puts the component in the per-frame lists its state calls for, and takes it out of the rest.
    void Relist(Component& component);
    void MarkDestroying(Object& object);
    void CollectComponents(Object& object, std::vector<Weak<Component>>& out) const;
    void RunPendingDestroys();
    void DestroyNow(Object& object);
    void ResumeRoutines();
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void FlushBuild();
    std::vector<std::unique_ptr<Object>>& SiblingsOf(Object* parent);
    /// Called by an object whose world transform went stale while its parent's stayed current.
    void TransformChanged(Object& object) { _staleTransforms.emplace_back(object); }

    // The phases of Step.
    void RunUpdates();
    void RunFixedSteps();
    void DispatchContacts();
    void UpdateTransforms();
    void RunDestroys();

    std::vector<std::unique_ptr<SceneSystem>> _systems;  // declared first: they outlive the objects
    std::vector<std::unique_ptr<Object>> _roots;
    std::uint64_t _nextSequence = 1;
    ComponentList _waitingForStart;
    ComponentList _updating;
    ComponentList _fixedUpdating;
    std::vector<Contact> _contacts;
    std::vector<Contact> _dispatching;           ///< the contacts being handed out
    std::vector<Weak<Object>> _staleTransforms;  ///< tops of subtrees whose world transform is stale
    std::vector<Weak<Object>> _refreshing;       ///< the stale ones being worked out
    std::vector<Weak<Object>> _pendingDestroy;
    std::vector<DelayedDestroy> _delayedDestroy;
    std::vector<RunningRoutine> _routines;
    std::vector<Weak<Component>> _built;  ///< components added inside a build, woken when it ends
    Routine::Handle _resuming;            ///< the routine running right now, if any
    double _fixedTimeOwed = 0;            ///< scaled time not yet run as fixed steps
    FramePhase _phase = FramePhase::Idle;
    std::uint64_t _turn = 0;  ///< creation index whose Update runs now (0 before the first)
    int _buildDepth = 0;
};

}  // namespace engine
