#pragma once

#include "framework/hub/HandlerList.h"

#include <string>

namespace framework {

// A message without an argument: every handler runs, in registration order.
class Message final : public HubMember {
public:
    explicit Message(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }
    void Send() {
        m_Handlers.ForEach([](const std::function<void()>& handler) { handler(); });
    }
    void RemoveGroup(uint32_t group) override { m_Handlers.RemoveGroup(group); }

private:
    friend class HubGroup;
    std::string m_Name;
    HandlerList<void()> m_Handlers;
};

// A message with one argument (a float impact, a damage record...).
template <typename T> class MessageOf final : public HubMember {
public:
    explicit MessageOf(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }
    void Send(T argument) {
        m_Handlers.ForEach(
            [&argument](const std::function<void(T)>& handler) { handler(argument); });
    }
    void RemoveGroup(uint32_t group) override { m_Handlers.RemoveGroup(group); }

private:
    friend class HubGroup;
    std::string m_Name;
    HandlerList<void(T)> m_Handlers;
};

} // namespace framework
