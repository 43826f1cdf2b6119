#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// Shows or hides a menu object, through its open/close tween when it has
// one (so it grows in or shrinks away), else at once. Null is skipped.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown);
void SetShown(engine::GameObject* object, bool shown);

} // namespace game
