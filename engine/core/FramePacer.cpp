/*
 * Paces frames from clock readings the caller passes in: WaitAt gives the time left in the period,
 * Start marks a frame and returns the step.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>

#include "engine/core/Fatal.h"

namespace engine {

FramePacer::FramePacer(double period) : _period(period) {
    // Written negated so that NaN is refused too.
    if (!(period > 0))
        Fatal("FramePacer: the period must be more than 0");
}

double FramePacer::WaitAt(double now) const {
    return _started ? std::max(_lastStart + _period - now, 0.0) : 0.0;
}

double FramePacer::Start(double now) {
    const double step = _started ? std::max(now - _lastStart, 0.0) : 0.0;
    _lastStart = now;
    _started = true;
    return step;
}

}  // namespace engine
