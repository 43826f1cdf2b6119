/*
 * Holds the latest value of each bound control between polls and turns those values into button
 * presses and axis amounts when Feed runs. m_Values runs parallel to m_Bindings, so a control
 * bound to several targets fills several slots. Control values persist until they are set again or
 * released, while look motion is summed and spent by one Feed.
 */
#include "engine/input/ControlDevice.h"

#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

ControlDevice::ControlDevice(std::vector<InputBinding> bindings)
    : m_Bindings(std::move(bindings)), m_Values(m_Bindings.size(), 0.0f) {}

void ControlDevice::SetControl(std::string_view control, float value) {
    for (size_t i = 0; i < m_Bindings.size(); ++i) {
        if (m_Bindings[i].control == control) {
            m_Values[i] = Mathf::Clamp(value, -1.0f, 1.0f);
        }
    }
}

void ControlDevice::ReleaseAll() {
    std::fill(m_Values.begin(), m_Values.end(), 0.0f);
}

void ControlDevice::AddLook(float x, float y) {
    m_LookX += x;
    m_LookY += y;
}

void ControlDevice::SetPointer(float x, float y, bool down) {
    m_PointerX = x;
    m_PointerY = y;
    m_PointerDown = down;
    m_HasPointer = true;
}

void ControlDevice::Feed(InputFeed& feed) {
    for (size_t i = 0; i < m_Bindings.size(); ++i) {
        const InputBinding& binding = m_Bindings[i];
        const float value = m_Values[i];
        if (binding.axisSign == 0.0f) {
            // Triggers count as pressed past half travel.
            if (value > 0.5f) {
                feed.PressButton(binding.target);
            }
        } else if (value != 0.0f) {
            // Opposite keys cancel: W adds 1 * 1 and S adds 1 * -1, which leaves "Vertical" at 0.
            feed.AddAxis(binding.target, value * binding.axisSign);
        }
    }
    if (m_LookX != 0.0f || m_LookY != 0.0f) {
        feed.AddAxis("Mouse X", m_LookX * m_LookScale);
        feed.AddAxis("Mouse Y", m_LookY * m_LookScale);
    }
    // Cleared once fed, or the same motion would be fed again on the next poll.
    m_LookX = 0.0f;
    m_LookY = 0.0f;
    if (m_HasPointer) {
        feed.SetPointer({m_PointerX, m_PointerY}, m_PointerDown);
    }
}

} // namespace engine
