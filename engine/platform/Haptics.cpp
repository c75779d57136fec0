/*
 * Passes impacts to one backend and one on/off switch shared by the whole process. Both live in
 * function-local statics, so they exist by the time they are first used.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/ProcessState.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

Haptics::Backend& CurrentBackend() {
    static Haptics::Backend backend;
    return backend;
}

bool& EnabledFlag() {
    static bool enabled = true;
    return enabled;
}

}  // namespace

std::string_view HapticImpactName(HapticImpact impact) {
    return impact == HapticImpact::Heavy ? "heavy" : "light";
}

void Haptics::Impact(HapticImpact impact) {
    if (!EnabledFlag()) {
        Trace::Write("haptic", {{"name", HapticImpactName(impact)}, {"off", true}});
        return;
    }
    Trace::Named("haptic", HapticImpactName(impact));
    // Calling an empty std::function would throw, so having no backend is tested first.
    if (CurrentBackend())
        CurrentBackend()(impact);
}

void Haptics::SetBackend(Backend backend) {
    CurrentBackend() = std::move(backend);
}

void Haptics::SetEnabled(bool enabled) {
    EnabledFlag() = enabled;
}

bool Haptics::Enabled() {
    return EnabledFlag();
}

void RecordingHaptics::Install() {
    Haptics::SetBackend([this](HapticImpact impact) { _impacts.push_back(impact); });
}

// The comma expression registers the reset during static initialisation; a process-state reset
// then removes the backend and turns impacts on again.
static const bool kHapticsReset = (OnProcessReset([] {
                                       Haptics::SetBackend({});
                                       Haptics::SetEnabled(true);
                                   }),
                                   true);

}  // namespace engine
