#include "game/menu/MenuPanels.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"

namespace game {

void ActivateMenu::Reflect(engine::reflect::TypeBuilder<ActivateMenu>& type) {
    type.Field("Menu", &ActivateMenu::Menu)
        .Field("Timer", &ActivateMenu::Timer)
        .Field("On", &ActivateMenu::On);
}

void ActivateMenu::Update() {
    if (!On) {
        return;
    }
    // Counted in double: 21 s of float frame times subtracted one by one
    // end a little above zero, a frame late.
    if (!m_Counting) {
        m_Left = Timer;
        m_Counting = true;
    }
    m_Left -= engine::Time::GetDeltaTime();
    Timer = static_cast<float>(m_Left);
    if (m_Left <= 0.0) {
        if (engine::GameObject* menu = Menu.Get()) {
            menu->SetActive(true);
        }
        On = false;
    }
}

void UIRemove::Start() {
    GetTransform()->SetParent(nullptr);
}

engine::Handle<MainCanvasManage> MainCanvasManage::Instance;

void MainCanvasManage::Reflect(engine::reflect::TypeBuilder<MainCanvasManage>& type) {
    type.Field("_lobbyCanvas", &MainCanvasManage::_lobbyCanvas);
}

void MainCanvasManage::Awake() {
    Instance = this;
}

} // namespace game
