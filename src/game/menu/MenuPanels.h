#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// Shows `Menu` once `Timer` seconds of game time have passed (a paused game
// holds the count), then stays idle.
class ActivateMenu final : public engine::Component {
    PARKOUR_COMPONENT(ActivateMenu, engine::Component)

public:
    engine::Handle<engine::GameObject> Menu;
    float Timer = 21.0f;
    bool On = true;

    static void Reflect(engine::reflect::TypeBuilder<ActivateMenu>& type);

private:
    void Update() override;

    double m_Left = 0.0;
    bool m_Counting = false;
};

// Leaves its parent when it starts, becoming a root object of the scene.
class UIRemove final : public engine::Component {
    PARKOUR_COMPONENT(UIRemove, engine::Component)

private:
    void Start() override;
};

// Global access to the multiplayer lobby panel.
class MainCanvasManage final : public engine::Component {
    PARKOUR_COMPONENT(MainCanvasManage, engine::Component)

public:
    static engine::Handle<MainCanvasManage> Instance;
    engine::Handle<engine::GameObject> _lobbyCanvas;

    engine::GameObject* LobbyCanvas() const { return _lobbyCanvas.Get(); }

    static void Reflect(engine::reflect::TypeBuilder<MainCanvasManage>& type);

private:
    void Awake() override;
};

} // namespace game
