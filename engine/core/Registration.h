#pragma once
/// The one way to register an instance that others reach through a static `Instance`: process-wide
/// managers and the scene's components alike. The rule says which candidate is kept:
///   FirstWins      the first one offered stays for the rest of the process (managers);
///   FirstLiveWins  the first one offered stays while it exists; then the next one offered takes over;
///   LastWins       every one offered takes over.
/// Every registration is forgotten at the process reset (`ResetProcessState`), so tests begin afresh.

#include <memory>
#include <utility>

#include "engine/core/ProcessState.h"
#include "engine/core/Weak.h"

namespace engine {

enum class RegistrationRule { FirstWins, FirstLiveWins, LastWins };

template <class T, RegistrationRule Rule>
class Registration {
public:
    /// The registered instance, or nullptr (none yet, or it was destroyed).
    static T* Get() { return State().instance.Get(); }

    /// Offers a candidate owned by someone else (a scene component); kept or not by the rule.
    static void Offer(T& candidate) {
        Slot& slot = State();
        const bool takes = Rule == RegistrationRule::LastWins ||
                           (Rule == RegistrationRule::FirstLiveWins && !slot.instance) ||
                           (Rule == RegistrationRule::FirstWins && !slot.taken);
        if (!takes)
            return;
        slot.instance = Weak<T>(candidate);
        slot.taken = true;
    }

    /// The registered instance; when there is none, `make()` (returning `std::unique_ptr<T>`)
    /// makes one that the registration owns until the process reset. For process-wide managers.
    template <class Make>
    static T& GetOrMake(Make&& make) {
        if (T* registered = Get())
            return *registered;
        Slot& slot = State();
        slot.owned = std::forward<Make>(make)();
        slot.instance = Weak<T>(*slot.owned);
        slot.taken = true;
        return *slot.owned;
    }

private:
    struct Slot {
        Weak<T> instance;
        std::unique_ptr<T> owned;
        bool taken = false;
    };
    static Slot& State() {
        static Slot slot;
        static const bool resets = (OnProcessReset([] { slot = Slot{}; }), true);
        (void)resets;
        return slot;
    }
};

}  // namespace engine
