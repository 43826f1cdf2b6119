#pragma once

namespace app {

// What the frame-time overlay shows: the last frame's real duration and
// the CPU time of our parts of it, in seconds, and the GL draw calls.
struct FrameStats {
    double frameSeconds = 0;
    double updateSeconds = 0;  // the runtime's frame less physics and drawing
    double physicsSeconds = 0; // the world steps
    double uiSeconds = 0;      // the UI layer's draw
    double drawListSeconds = 0;
    int drawCalls = 0;
    int instances = 0;
};

// Draws the overlay in the top left corner (ImGui must be in a frame).
void DrawFrameStats(const FrameStats& stats);

} // namespace app
