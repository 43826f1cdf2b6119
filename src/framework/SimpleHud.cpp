/*
 * Tracks the most recently enabled HUD for the static tip check and returns the tip text to show.
 */
#include "framework/SimpleHud.h"

#include "engine/reflect/TypeRegistry.h"

namespace framework {

void SimpleHud::Reflect(engine::reflect::TypeBuilder<SimpleHud>& type) {
    type.Field("ShowTips", &SimpleHud::ShowTips);
}

void SimpleHud::OnEnable() {
    s_Live = this;
}

void SimpleHud::OnDisable() {
    // Another HUD may have enabled itself since; its entry must survive this one's disabling.
    if (s_Live == this) {
        s_Live = nullptr;
    }
}

const std::string& SimpleHud::VisibleTip() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string none;
    return ShowTips ? m_Tip : none;
}

} // namespace framework
