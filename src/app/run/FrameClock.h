#pragma once

#include "app/ui/FrameStats.h"
#include "engine/scene/Runtime.h"

#include <SDL.h>

#include <cstdint>

namespace app {

// Splits the runtime's frame for the frame-time overlay. Registered after
// the physics world and before the drawer, it sees the end of the physics
// steps (input is polled right after them) and the start of drawing.
class FrameClock final : public engine::FrameSystem {
public:
    void BeginFrame() { m_Start = m_StepsDone = m_DrawStart = Now(); }
    void PollInput() override { m_StepsDone = Now(); }
    void Draw() override { m_DrawStart = Now(); }
    // After Tick: fills the physics and update shares; the drawing share
    // is what the caller reads from the UI and the draw list.
    void EndFrame(FrameStats& stats) const {
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        stats.physicsSeconds = static_cast<double>(m_StepsDone - m_Start) / frequency;
        stats.updateSeconds = static_cast<double>(m_DrawStart - m_StepsDone) / frequency;
    }

private:
    static uint64_t Now() { return SDL_GetPerformanceCounter(); }

    uint64_t m_Start = 0;
    uint64_t m_StepsDone = 0;
    uint64_t m_DrawStart = 0;
};

} // namespace app
