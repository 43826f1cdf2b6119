#pragma once

#include "engine/scene/Component.h"

namespace platform {

// Advances the publisher SDK stand-in once a frame. Made by the SDK on its
// first use, on an object that survives scene loads; not placed in content.
class PublisherSdkDriver final : public engine::Component {
    PARKOUR_COMPONENT(PublisherSdkDriver, engine::Component)

private:
    void Update() override;
};

} // namespace platform
