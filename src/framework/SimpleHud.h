#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace framework {

// The framework's simple HUD: the help tips and whether they show.
class SimpleHud : public engine::Component {
    PARKOUR_COMPONENT(SimpleHud, engine::Component)

public:
    bool ShowTips = true;
    static void Reflect(engine::reflect::TypeBuilder<SimpleHud>& type);

    void SetTip(std::string tip) { m_Tip = std::move(tip); }
    // The tip on screen: empty while tips are switched off.
    const std::string& VisibleTip() const;

    // Whether the level's hints show: the ShowTips of the enabled HUD, or
    // true while there is none. Read by the window each frame.
    static bool TipsShown() { return s_Live == nullptr || s_Live->ShowTips; }

    // The frame-time overlay: one switch for the whole game, flipped by F3
    // and by the pause menu, read by the window each frame.
    static bool FrameTimesShown() { return s_FrameTimes; }
    static void SetFrameTimesShown(bool shown) { s_FrameTimes = shown; }

private:
    void OnEnable() override;
    void OnDisable() override;

    std::string m_Tip;
    static inline const SimpleHud* s_Live = nullptr;
    static inline bool s_FrameTimes = false;
};

} // namespace framework
