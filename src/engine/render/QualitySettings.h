#pragma once

namespace engine {

// Presentation settings that game code sets (the menu at start, the
// options' frame-rate cap) and the window applies before the next frame.
// Headless runs keep them but draw nothing.
class QualitySettings {
public:
    // Multisample count: 0 off, else 2, 4 or 8 (applied when the window opens).
    static int GetAntiAliasing();
    static void SetAntiAliasing(int samples);
    // 0: no vertical sync; 1: every vertical blank.
    static int GetVSyncCount();
    static void SetVSyncCount(int count);
    // Frames per second the window paces itself to; 0 or less: as fast as it can.
    static int GetTargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Back to the start-up values (60 frames a second, vertical sync on).
    static void Reset();
};

} // namespace engine
