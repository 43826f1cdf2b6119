/*
 * Steps the SDK schedule from Update on unscaled time, which time scaling leaves alone.
 */
#include "platform/PublisherSdkDriver.h"

#include "engine/time/Time.h"
#include "platform/PublisherSdk.h"

namespace platform {

void PublisherSdkDriver::Update() {
    PublisherSdk::Instance().Advance(engine::Time::GetUnscaledTime());
}

} // namespace platform
