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
    // By index: a reset may make a first use that registers another reset.
    for (std::size_t i = 0; i < Resets().size(); ++i) Resets()[i]();
}

}  // namespace engine
