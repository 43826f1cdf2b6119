#pragma once

#include "framework/hub/HandlerList.h"

#include <functional>
#include <string>

namespace framework {

// A value of the player served by one registered component (the motor
// serves Velocity, the camera Rotation...). Without a server Get reads T{}
// and Set does nothing; a read-only value has no setter.
template <typename T> class Value final : public HubMember {
public:
    explicit Value(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }

    T Get() const { return m_Get ? m_Get() : T{}; }
    void Set(const T& value) {
        if (m_Set) {
            m_Set(value);
        }
    }
    bool IsServed() const { return static_cast<bool>(m_Get); }

    void RemoveGroup(uint32_t group) override {
        if (group == m_Group) {
            m_Get = nullptr;
            m_Set = nullptr;
            m_Group = 0;
        }
    }

private:
    friend class HubGroup;
    std::string m_Name;
    std::function<T()> m_Get;
    std::function<void(const T&)> m_Set;
    uint32_t m_Group = 0;
};

} // namespace framework
