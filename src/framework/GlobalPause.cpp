/*
 * Reads and writes the engine clock's pause flag, keeping no copy here.
 */
#include "framework/GlobalPause.h"

#include "engine/time/Time.h"

namespace framework {

bool GlobalPause::Get() {
    return engine::Time::IsPaused();
}

void GlobalPause::Set(bool paused) {
    engine::Time::SetPaused(paused);
}

} // namespace framework
