#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
} // namespace engine

namespace game {

// The full-screen stand-in for the publisher's ads and exit dialog in the
// window: which ad it is, the seconds left and a close button, drawn above
// every other canvas. Built in code on the ad hooks' object, so it lives as
// long as they do.
class AdPanel final : public engine::Component {
    PARKOUR_COMPONENT(AdPanel, engine::Component)

public:
    // Builds the panel's widgets under this object.
    void Build();

    static constexpr int kSortingOrder = 1000;

private:
    void Update() override;

    engine::Handle<engine::GameObject> m_Ad;
    engine::Handle<engine::ui::Text> m_Kind;
    engine::Handle<engine::ui::Text> m_Seconds;
    engine::Handle<engine::ui::Text> m_CloseCaption;
    engine::Handle<engine::GameObject> m_Exit;
    int m_ShownSeconds = -1;
    bool m_ShownWatched = false;
};

} // namespace game
