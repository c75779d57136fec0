#pragma once
/// The scene: owns every object, runs the frame loop, instantiates templates and destroys objects.
/// Destruction asked for during a frame happens at the end of that frame, never under an iterator.
/// There is one active scene at a time; game code reaches it through `Scene::Active()`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Weak.h"

namespace engine {

/// A named builder of a fresh object tree ("prefab"). `build` makes the tree at the scene root, with
/// the root's local transform as the template defines it, and returns the root.
struct Template {
    std::string name;
    std::function<Object&(Scene&)> build;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The active scene; there must be one.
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

    // Frame loop
    /// Runs one frame that lasted `realSeconds` (the clock caps and scales it): Start of new
    /// components, Update in creation order, routines, delayed destroys, then pending destruction.
    void Step(float realSeconds);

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

    void Register(Component& component);
    /// Brings the hooks of every component at or below `object` in line with its activity.
    void SyncActivity(Object& object);
    void SyncComponent(Component& component);
    void MarkDestroying(Object& object);
    void CollectComponents(Object& object, std::vector<Weak<Component>>& out) const;
    void RunPendingDestroys();
    void DestroyNow(Object& object);
    void CompactComponents();
    void ResumeRoutines();
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void FlushBuild();
    std::vector<std::unique_ptr<Object>>& SiblingsOf(Object* parent);

    std::vector<std::unique_ptr<Object>> _roots;
    std::vector<Component*> _components;  ///< creation order; nullptr for destroyed ones
    std::vector<Weak<Object>> _pendingDestroy;
    std::vector<DelayedDestroy> _delayedDestroy;
    std::vector<RunningRoutine> _routines;
    std::vector<Weak<Component>> _built;  ///< components added inside a build, woken when it ends
    Routine::Handle _resuming;            ///< the routine running right now, if any
    int _buildDepth = 0;
    bool _inFrame = false;
};

}  // namespace engine
