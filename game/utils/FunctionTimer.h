#pragma once
/// Delayed calls: run an action once, a number of seconds of game time from now. Each pending timer
/// rides on a hidden scene object of its own whose per-frame hook counts down; a registry lists the
/// pending timers so that named ones can be stopped before they fire.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace tarvel::Utils {

class FunctionTimer {
public:
    using Action = std::function<void()>;

    /// The per-frame hook of a timer's host object: calls `OnUpdate` every frame when it is set.
    class UpdateHook : public engine::Component {
    public:
        std::function<void()> OnUpdate;

    protected:
        void Update() override {
            if (OnUpdate)
                OnUpdate();
        }
    };

    /// A free-standing countdown that its owner ticks by hand. Once due it calls back on every tick.
    class FunctionTimerObject {
    public:
        FunctionTimerObject(Action callback, float timer);
        /// One tick of the current frame's scaled time.
        void Update();
        void Update(float deltaTime);

    private:
        float timer;
        Action callback;
    };

    /// Creates, registers and returns a pending timer that calls `action` once, after `timer` seconds
    /// of scaled time (real time with `useUnscaledDeltaTime`). With `stopAllWithSameName`, earlier
    /// timers of that name are stopped first.
    static std::shared_ptr<FunctionTimer> Create(Action action, float timer,
                                                 const std::string& functionName = "",
                                                 bool useUnscaledDeltaTime = false,
                                                 bool stopAllWithSameName = false);
    /// Stops every pending timer of that name (exact comparison); their actions never run.
    static void StopAllTimersWithName(const std::string& functionName);
    /// Stops the earliest-created pending timer of that name, if any.
    static void StopFirstTimerWithName(const std::string& functionName);
    /// Takes the timer out of the registry only: it still fires when due, but no name reaches it.
    static void RemoveTimer(const std::shared_ptr<FunctionTimer>& funcTimer);
    static FunctionTimerObject CreateObject(Action callback, float timer);

    FunctionTimer(engine::Object* hostObject, Action action, float timer, std::string functionName,
                  bool useUnscaledDeltaTime);

    /// Pending timers, for tests and tools.
    static std::size_t PendingCount(const std::string& functionName);

private:
    void Update();
    void DestroySelf();
    static void InitIfNeeded();
    static std::vector<std::shared_ptr<FunctionTimer>>& timerList();
    static engine::Weak<engine::Object>& initObject();

    engine::Weak<engine::Object> hostObject;
    float timer;
    std::string functionName;
    bool useUnscaledDeltaTime;
    Action action;
};

}  // namespace tarvel::Utils
