/*
 * Connects the platform services to the engine at start and takes them back to their initial state
 * at shutdown.
 */
#include "platform/PlatformTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/TextProvider.h"
#include "platform/CaptionBinding.h"
#include "platform/GameService.h"
#include "platform/LocalizationService.h"
#include "platform/PublisherSdk.h"
#include "platform/PublisherSdkDriver.h"
#include "platform/UrlOpener.h"

namespace platform {

void RegisterPlatformTypes() {
    engine::RegisterComponent<PublisherSdkDriver>();
    ShowLanguageInCaptions();
}

void ShutdownPlatformServices() {
    // This goes first: with the lookup still installed, a caption asking for its text after the
    // reset would create the localisation service again.
    engine::ui::SetTextLookup(nullptr);
    LocalizationService::Reset();
    GameService::Reset();
    PublisherSdk::Instance().Configure(PublisherSettings::Load());
    UrlOpener::ClearRecorded();
}

} // namespace platform
