#pragma once
/// Haptic feedback: short light and heavy impacts. Every impact goes to the trace as
/// {"kind":"haptic","name":"light"|"heavy"} and to the backend in use (a rumble device in the window;
/// none headless). A recording backend keeps the impacts for tests.

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

enum class HapticImpact { Light, Heavy };

std::string_view HapticImpactName(HapticImpact impact);

class Haptics {
public:
    using Backend = std::function<void(HapticImpact)>;

    static void Impact(HapticImpact impact);
    static void Light() { Impact(HapticImpact::Light); }
    static void Heavy() { Impact(HapticImpact::Heavy); }
    /// Replaces the backend; an empty one drops impacts (after the trace).
    static void SetBackend(Backend backend);
    /// Whether impacts reach the backend (they do unless set). Off, each is still traced, with
    /// "off":true, and goes nowhere.
    static void SetEnabled(bool enabled);
    static bool Enabled();
};

/// Keeps every impact, in order.
class RecordingHaptics {
public:
    /// Installs itself as the backend; it must outlive that.
    void Install();
    const std::vector<HapticImpact>& Impacts() const { return _impacts; }
    void Clear() { _impacts.clear(); }

private:
    std::vector<HapticImpact> _impacts;
};

}  // namespace engine
