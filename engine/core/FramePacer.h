#pragma once
/// Paces a loop of frames to a display's refresh: no frame starts sooner than one refresh period
/// after the last one started. A frame that runs late lets the next start at once; the time lost is
/// not made up with frames in a hurry. Pure arithmetic on the times it is given, so that it does not
/// depend on a clock.

namespace engine {

class FramePacer {
public:
    /// `period`: seconds between frames, more than 0 (otherwise `Fatal`).
    explicit FramePacer(double period);

    /// The seconds to wait at `now` before the next frame may start: 0 before the first frame, and
    /// once a period has passed since the last one started.
    double WaitAt(double now) const;
    /// A frame starts at `now`. Returns the seconds since the last frame started (its step), 0 for
    /// the first.
    double Start(double now);

    double Period() const { return _period; }

private:
    double _period;
    double _lastStart = 0;
    bool _started = false;
};

}  // namespace engine
