#include "engine/core/ProcessState.h"

#include <vector>

namespace engine {
namespace {

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

void OnProcessReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void ResetProcessState() {
    for (const auto& reset : Resets()) reset();
}

}  // namespace engine
