#include "platform/CaptionBinding.h"

#include "engine/ui/TextProvider.h"
#include "platform/LocalizationService.h"

namespace platform {
namespace {

// Set while our lookup runs: the service may be created inside it, and it
// must not replace the lookup that is executing.
bool g_InLookup = false;

} // namespace

void ShowLanguageInCaptions() {
    if (g_InLookup) {
        return;
    }
    // Installing refreshes every caption as well.
    engine::ui::SetTextLookup([](std::string_view key) {
        const bool outer = !g_InLookup;
        g_InLookup = true;
        std::string text = LocalizationService::Instance().GetText(key);
        if (outer) {
            g_InLookup = false;
        }
        return text;
    });
}

} // namespace platform
