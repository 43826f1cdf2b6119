/*
 * Keeps the frame, physics and unscaled clocks in one shared state. BeginFrame adds the frame's
 * game time to the frame clock and to an accumulator, which BeginPhysicsStep then spends in fixed
 * steps until it returns false. Between a true result and EndPhysicsStep, the time getters answer
 * from the physics side.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct Clock {
    double frameTime = 0.0;
    double physicsTime = 0.0;
    // Game time not yet spent on physics steps; the remainder carries over to the next frame.
    double accumulator = 0.0;
    double unscaledTime = 0.0;
    int64_t physicsSteps = 0;
    float deltaTime = 0.0f;
    float unscaledDelta = 0.0f;
    float fixedDelta = Time::kDefaultFixedDeltaTime;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool paused = false;
    bool inPhysicsStep = false;
};

Clock g_Clock;

// Frame times such as 1/60 never sum exactly to a multiple of the step; a
// tiny tolerance keeps the step count per second stable.
constexpr double kStepTolerance = 1e-9;

} // namespace

float Time::GetTime() {
    return static_cast<float>(GetTimeAsDouble());
}

double Time::GetTimeAsDouble() {
    return g_Clock.inPhysicsStep ? g_Clock.physicsTime : g_Clock.frameTime;
}

float Time::GetDeltaTime() {
    if (g_Clock.inPhysicsStep) {
        return g_Clock.fixedDelta;
    }
    return g_Clock.deltaTime;
}

float Time::GetUnscaledDeltaTime() {
    return g_Clock.unscaledDelta;
}
float Time::GetUnscaledTime() {
    return static_cast<float>(g_Clock.unscaledTime);
}
float Time::GetFixedDeltaTime() {
    return g_Clock.fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step above zero; with a zero step BeginPhysicsStep would return true
    // forever.
    g_Clock.fixedDelta = std::max(seconds, 0.0001f);
}
float Time::GetTimeScale() {
    return g_Clock.timeScale;
}
void Time::SetTimeScale(float scale) {
    g_Clock.timeScale = std::max(scale, 0.0f);
}
int Time::GetFrameCount() {
    return g_Clock.frameCount;
}
bool Time::InPhysicsStep() {
    return g_Clock.inPhysicsStep;
}
bool Time::IsPaused() {
    return g_Clock.paused;
}
void Time::SetPaused(bool paused) {
    g_Clock.paused = paused;
}

void TimeControl::Reset() {
    g_Clock = Clock{};
}

void TimeControl::BeginFrame(double realSeconds) {
    // A 2 s hitch counts as 0.333 s, about 16 default steps at scale 1 instead of 100; a negative
    // duration counts as 0.
    const double unscaled = std::clamp(realSeconds, 0.0, static_cast<double>(Time::kMaxDeltaTime));
    const double scaled = g_Clock.paused ? 0.0 : unscaled * g_Clock.timeScale;
    g_Clock.unscaledDelta = static_cast<float>(unscaled);
    // Advances during a pause too, unlike the frame clock.
    g_Clock.unscaledTime += unscaled;
    g_Clock.deltaTime = static_cast<float>(scaled);
    g_Clock.frameTime += scaled;
    g_Clock.accumulator += scaled;
    ++g_Clock.frameCount;
}

bool TimeControl::BeginPhysicsStep() {
    // With 0.05 s gathered and a 0.02 s step, two calls return true and about 0.01 s stays.
    if (g_Clock.accumulator + kStepTolerance < g_Clock.fixedDelta) {
        return false;
    }
    // The tolerance can admit a step slightly early, so the difference is kept from going below
    // zero.
    g_Clock.accumulator = std::max(0.0, g_Clock.accumulator - g_Clock.fixedDelta);
    ++g_Clock.physicsSteps;
    g_Clock.physicsTime += g_Clock.fixedDelta;
    g_Clock.inPhysicsStep = true;
    return true;
}

void TimeControl::EndPhysicsStep() {
    g_Clock.inPhysicsStep = false;
}

int64_t TimeControl::PhysicsStepCount() {
    return g_Clock.physicsSteps;
}

} // namespace engine
