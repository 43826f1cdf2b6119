#include "framework/SimpleHud.h"

#include "engine/reflect/TypeRegistry.h"

namespace framework {

void SimpleHud::Reflect(engine::reflect::TypeBuilder<SimpleHud>& type) {
    type.Field("ShowTips", &SimpleHud::ShowTips);
}

const std::string& SimpleHud::VisibleTip() const {
    static const std::string none;
    return ShowTips ? m_Tip : none;
}

} // namespace framework
