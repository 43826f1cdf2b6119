#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>
#include <vector>

namespace game {

// Shows the stored skin's model under the player when the level starts and
// hides the others; the first-person ledge arms show the same skin's set
// (their child named like the model).
class ChangePlayerSkin final : public engine::Component {
    PARKOUR_COMPONENT(ChangePlayerSkin, engine::Component)

public:
    static constexpr const char* kSkinKey = "Skin";
    std::vector<engine::Handle<engine::GameObject>> playerObject; // skin models by index

    static void Reflect(engine::reflect::TypeBuilder<ChangePlayerSkin>& type);

    // Index shown for a stored value: an index without a model shows skin 0.
    int ShownSkin(int stored) const;

private:
    void Start() override;
    void ShowArmsOf(const std::string& model);
};

} // namespace game
