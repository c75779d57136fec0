#pragma once
/// Subscriptions tied to their owner: `Bind(owner, &Owner::Method)` makes a handler that calls the
/// method while the owner exists and does nothing once it is gone, so an event that outlives its
/// subscriber never calls into a destroyed one. A callable that takes `Owner&` works the same way:
///   turns.OnPlayerWin += engine::Bind(*this, &TurnController::IncreaseExperience);
///   keyboard.OnPlayerHitted += engine::Bind(*this, [](Panel& panel) { panel.Refill(); });

#include <functional>
#include <utility>

#include "engine/core/Weak.h"

namespace engine {

template <class Owner, class Action>
auto Bind(Owner& owner, Action action) {
    return [self = Weak<Owner>(owner), action](auto&&... args) {
        if (Owner* target = self.Get())
            std::invoke(action, *target, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
