#pragma once
/// One reset point for everything that lives for the whole process: singletons, static registries,
/// the log's sinks, the clock. Tests call `ResetProcessState` to begin from a fresh process.

#include <functional>

namespace engine {

/// Registers a reset action; actions run in registration order. Call from a static initialiser.
void OnProcessReset(std::function<void()> reset);

/// Runs every registered reset action.
void ResetProcessState();

}  // namespace engine
