#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {

// Where localised captions get their texts. The localisation service
// installs its lookup; without one every caption shows its key. Main thread
// only.
using TextLookup = std::function<std::string(std::string_view key)>;

// Installs the lookup (null restores "show the key") and refreshes every caption.
void SetTextLookup(TextLookup lookup);
// The text for key through the installed lookup, or the key itself.
std::string LookUpText(std::string_view key);
// Every live LocalizedCaption re-reads its key; call after a language change.
void RefreshAllCaptions();

} // namespace engine::ui
