#pragma once
/// An ordered multicast event: subscribing appends, raising calls every subscriber in subscription
/// order, synchronously. There is no unsubscribe: subscribers live as long as the event.
/// A subscriber added while the event is being raised is called from the next raise on.
/// A named event writes {"kind":"event","name":...} to the trace at every raise.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

namespace detail {
/// Writes {"kind":"event","name":name} to the trace; kept out of line so that events stay light.
void TraceRaise(std::string_view name);
}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    explicit Event(std::string name) : _name(std::move(name)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Subscribe(Handler handler) { _handlers.push_back(std::move(handler)); }
    Event& operator+=(Handler handler) {
        Subscribe(std::move(handler));
        return *this;
    }

    /// Calls the subscribers present when the raise began, in order.
    void Invoke(Args... args) const {
        if (!_name.empty())
            detail::TraceRaise(_name);
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count; ++i) _handlers[i](args...);
    }

    bool HasSubscribers() const { return !_handlers.empty(); }
    std::size_t SubscriberCount() const { return _handlers.size(); }
    const std::string& Name() const { return _name; }
    /// Forgets every subscriber; for process resets of long-lived owners.
    void Clear() { _handlers.clear(); }

private:
    std::string _name;
    // A deque keeps every stored handler in place when a running handler subscribes another.
    std::deque<Handler> _handlers;
};

}  // namespace engine
