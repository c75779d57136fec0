#pragma once
/// The game clock. The frame loop advances it once per frame; everything else only reads it.
/// Scaled time follows the global time scale; unscaled time is the real frame time, capped.

#include <cstdint>

namespace engine {

class Time {
public:
    /// Scaled seconds of the current frame (unscaled × time scale).
    static float DeltaTime() { return _deltaTime; }
    /// Real seconds of the current frame, capped at `MaximumDeltaTime`.
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    /// Scaled seconds since the clock started.
    static double Now() { return _time; }
    /// Real seconds since the clock started.
    static double UnscaledNow() { return _unscaledTime; }
    static std::int64_t FrameCount() { return _frameCount; }

    static float TimeScale() { return _timeScale; }
    /// Negative scales count as 0.
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

    /// The longest real time one frame may count; a stall longer than that is cut to it.
    static float MaximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    /// Scaled seconds of one fixed step of the simulation (physics); 1/60 s unless set.
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    /// `seconds` must be more than 0 (otherwise `Fatal`).
    static void SetFixedDeltaTime(float seconds);

    /// Starts a new frame that lasted `realSeconds`. Called by the frame loop only.
    static void Advance(float realSeconds);
    /// Back to time 0, scale 1.
    static void Reset();

private:
    static inline float _deltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline double _time = 0;
    static inline double _unscaledTime = 0;
    static inline std::int64_t _frameCount = 0;
    static inline float _timeScale = 1;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline float _fixedDeltaTime = 1.0f / 60.0f;
};

}  // namespace engine
