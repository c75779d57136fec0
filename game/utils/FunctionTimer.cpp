/*
 * Runs delayed actions by counting down once per frame. Create shares each timer between a hook on
 * a new scene object and a static registry; the hook ticks it, and once it is due the action runs
 * and DestroySelf removes the registry entry and the host object. Stopping by name takes the same
 * way out without running the action. The registry functions first call InitIfNeeded, which ties
 * the static list to a marker object in a scene.
 */
#include "game/utils/FunctionTimer.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace tarvel::Utils {
namespace {

/// Frame times are 32-bit floats that do not add up exactly (sixty steps of 1/60 s fall a hair short
/// of one second), so a countdown this close to zero counts as done: a 1.5 s delay fires on the frame
/// at which 1.5 s have passed, not one frame later.
constexpr float FIRE_TOLERANCE = 1e-4f;

}  // namespace

std::vector<std::shared_ptr<FunctionTimer>>& FunctionTimer::timerList() {
    static std::vector<std::shared_ptr<FunctionTimer>> list;
    return list;
}

engine::Weak<engine::Object>& FunctionTimer::initObject() {
    static engine::Weak<engine::Object> marker;
    return marker;
}

void FunctionTimer::InitIfNeeded() {
    // The list is static and outlasts scenes, while the marker belongs to the scene active when it
    // was made. Once the marker is gone, the next call makes a new one and drops the leftover
    // entries, so old timers are no longer found by name.
    if (initObject())
        return;
    initObject() = engine::Scene::Active().CreateObject("FunctionTimer_Global");
    timerList().clear();
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(Action action, float timer,
                                                     const std::string& functionName,
                                                     bool useUnscaledDeltaTime, bool stopAllWithSameName) {
    InitIfNeeded();
    // Done before the new timer is registered, or it would stop itself as well.
    if (stopAllWithSameName)
        StopAllTimersWithName(functionName);
    engine::Object& host = engine::Scene::Active().CreateObject("FunctionTimer Object " + functionName);
    auto& hook = host.AddComponent<UpdateHook>();
    auto created =
        std::make_shared<FunctionTimer>(&host, std::move(action), timer, functionName, useUnscaledDeltaTime);
    // The hook holds its own reference, so a timer taken out by RemoveTimer keeps counting even if
    // the caller has dropped the returned pointer.
    hook.OnUpdate = [created] { created->Update(); };
    timerList().push_back(created);
    return created;
}

FunctionTimer::FunctionTimer(engine::Object* hostObject_, Action action_, float timer_,
                             std::string functionName_, bool useUnscaledDeltaTime_)
    : hostObject(hostObject_),
      timer(timer_),
      functionName(std::move(functionName_)),
      useUnscaledDeltaTime(useUnscaledDeltaTime_),
      action(std::move(action_)) {}

void FunctionTimer::Update() {
    timer -= useUnscaledDeltaTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // A delay of zero or less fires at the first tick, not inside Create.
    if (timer > FIRE_TOLERANCE)
        return;
    if (action)
        action();
    DestroySelf();
}

void FunctionTimer::DestroySelf() {
    // The registry may hold the last reference to this timer; keep it alive until we are done.
    std::shared_ptr<FunctionTimer> keep;
    InitIfNeeded();
    auto& list = timerList();
    // A timer that RemoveTimer took out is not found here, which is fine: its host is still
    // destroyed below.
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& t) { return t.get() == this; });
    if (it != list.end()) {
        keep = *it;
        list.erase(it);
    }
    if (engine::Object* host = hostObject.Get())
        host->GetScene().Destroy(*host);
}

void FunctionTimer::RemoveTimer(const std::shared_ptr<FunctionTimer>& funcTimer) {
    InitIfNeeded();
    std::erase(timerList(), funcTimer);
}

void FunctionTimer::StopAllTimersWithName(const std::string& functionName) {
    InitIfNeeded();
    auto& list = timerList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->functionName != functionName)
            continue;
        list[i]->DestroySelf();
        // DestroySelf erased entry i and the next one moved into its place, so the index steps
        // back to visit it. With names A, A, B the second A is at 0 once the first is gone; the
        // unsigned index wraps below 0 and the loop's increment brings it back to 0.
        --i;
    }
}

void FunctionTimer::StopFirstTimerWithName(const std::string& functionName) {
    InitIfNeeded();
    for (const auto& pending : timerList()) {
        if (pending->functionName != functionName)
            continue;
        pending->DestroySelf();
        // DestroySelf has changed the list this loop walks, so the loop must end here.
        return;
    }
}

std::size_t FunctionTimer::PendingCount(const std::string& functionName) {
    InitIfNeeded();
    return static_cast<std::size_t>(std::count_if(timerList().begin(), timerList().end(), [&](const auto& t) {
        return t->functionName == functionName;
    }));
}

FunctionTimer::FunctionTimerObject FunctionTimer::CreateObject(Action callback, float timer) {
    return FunctionTimerObject(std::move(callback), timer);
}

FunctionTimer::FunctionTimerObject::FunctionTimerObject(Action callback_, float timer_)
    : timer(timer_), callback(std::move(callback_)) {}

void FunctionTimer::FunctionTimerObject::Update() {
    Update(engine::Time::DeltaTime());
}

void FunctionTimer::FunctionTimerObject::Update(float deltaTime) {
    timer -= deltaTime;
    // Unlike registered timers, this countdown has no tolerance near zero. The callback must not
    // be empty, since it is called untested.
    if (timer <= 0)
        callback();
}

}  // namespace tarvel::Utils
