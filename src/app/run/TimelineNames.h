#pragma once

#include "app/run/KeyBindingsFile.h"
#include "engine/input/InputTimeline.h"

#include <string>

namespace app {

// Whether every button and axis a timeline sets is one the controls feed
// (a target of the key bindings), so a misspelt name is an error naming its
// entry rather than a press nobody reads. False with that message in error.
bool CheckTimelineNames(const engine::InputTimeline& timeline, const std::string& source,
                        const KeyBindings& bindings, std::string& error);

} // namespace app
