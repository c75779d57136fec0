/*
 * Moves the game clock on by one frame, and returns it to its starting state on a process reset.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

#include "engine/core/Fatal.h"
#include "engine/core/ProcessState.h"

namespace engine {

void Time::Advance(float realSeconds) {
    // With the default cap, a 2 s stall counts as 1/3 s; a negative time counts as 0.
    _unscaledDeltaTime = std::clamp(realSeconds, 0.0f, _maximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _time += _deltaTime;
    _unscaledTime += _unscaledDeltaTime;
    ++_frameCount;
}

void Time::SetFixedDeltaTime(float seconds) {
    // Negated so that NaN is refused too.
    if (!(seconds > 0))
        Fatal("the fixed step must last more than 0 seconds, not " + std::to_string(seconds));
    _fixedDeltaTime = seconds;
}

void Time::Reset() {
    _deltaTime = 0;
    _unscaledDeltaTime = 0;
    _time = 0;
    _unscaledTime = 0;
    _frameCount = 0;
    _timeScale = 1;
    _maximumDeltaTime = 1.0f / 3.0f;
    _fixedDeltaTime = 1.0f / 60.0f;
}

static const bool kTimeReset = (OnProcessReset([] { Time::Reset(); }), true);

}  // namespace engine
