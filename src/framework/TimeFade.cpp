#include "framework/TimeFade.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

namespace framework {

void TimeFade::Step(float target, float speed) {
    const float scale = engine::Time::GetTimeScale();
    const float fraction = engine::Mathf::Clamp01(engine::Time::GetDeltaTime() * 60.0f * speed);
    float next = engine::Mathf::Lerp(scale, target, fraction);
    // Float rounding must not carry the scale past the target.
    if ((scale <= target && next > target) || (scale >= target && next < target)) {
        next = target;
    }
    engine::Time::SetTimeScale(next);
}

} // namespace framework
