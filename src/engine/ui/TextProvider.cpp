/*
 * Keeps one process-wide lookup, created on first use; replacing it refreshes the captions
 * afterwards, so they read through the new one.
 */
#include "engine/ui/TextProvider.h"

namespace engine::ui {
namespace {

TextLookup& Lookup() {
    static TextLookup lookup;
    return lookup;
}

} // namespace

void SetTextLookup(TextLookup lookup) {
    Lookup() = std::move(lookup);
    RefreshAllCaptions();
}

std::string LookUpText(std::string_view key) {
    const TextLookup& lookup = Lookup();
    return lookup ? lookup(key) : std::string(key);
}

} // namespace engine::ui
