#pragma once

#include <cstdint>

namespace engine {

// Game clocks. Inside a physics step (FixedUpdate, capsule contacts, trigger
// callbacks) GetTime() reads the physics clock and GetDeltaTime() the fixed
// step; everywhere else they read the frame clock and the frame's duration.
// Both are game time: the time scale stretches them and the global pause
// stops them. Only the runtime advances the clocks.
class Time {
public:
    static float GetTime();
    static double GetTimeAsDouble();
    static float GetDeltaTime();
    static float GetUnscaledDeltaTime();
    static float GetUnscaledTime();
    static float GetFixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float GetTimeScale();
    static void SetTimeScale(float scale);
    static int GetFrameCount();
    static bool InPhysicsStep();

    // The global pause: game time stops, the time scale is kept for later.
    static bool IsPaused();
    static void SetPaused(bool paused);

    static constexpr float kMaxDeltaTime = 0.333f;
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
};

// The runtime's side of the clocks.
class TimeControl {
public:
    static void Reset();
    // Starts a frame of the given real duration (clamped to kMaxDeltaTime).
    static void BeginFrame(double realSeconds);
    // True while another physics step is due; advances the physics clock and
    // enters the step. Call EndPhysicsStep() after each true.
    static bool BeginPhysicsStep();
    static void EndPhysicsStep();
    static int64_t PhysicsStepCount();
};

} // namespace engine
