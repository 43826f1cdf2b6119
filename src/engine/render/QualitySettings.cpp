/*
 * Keeps the presentation settings in one process-wide record that the static setters normalise and
 * the getters read back. Nothing is applied here.
 */
#include "engine/render/QualitySettings.h"

namespace engine {

namespace {
struct Values {
    int antiAliasing = 0;
    int vSyncCount = 1;
    int targetFrameRate = 60;
};
Values g_Values;
} // namespace

int QualitySettings::GetAntiAliasing() {
    return g_Values.antiAliasing;
}

void QualitySettings::SetAntiAliasing(int samples) {
    // An unsupported count turns multisampling off rather than rounding, so 3 or 16 is stored as
    // 0.
    g_Values.antiAliasing = samples == 2 || samples == 4 || samples == 8 ? samples : 0;
}

int QualitySettings::GetVSyncCount() {
    return g_Values.vSyncCount;
}

void QualitySettings::SetVSyncCount(int count) {
    // Only on or off is kept: 2 becomes 1, -1 becomes 0.
    g_Values.vSyncCount = count > 0 ? 1 : 0;
}

int QualitySettings::GetTargetFrameRate() {
    return g_Values.targetFrameRate;
}

void QualitySettings::SetTargetFrameRate(int framesPerSecond) {
    g_Values.targetFrameRate = framesPerSecond;
}

void QualitySettings::Reset() {
    g_Values = Values{};
}

} // namespace engine
