#pragma once

#include "engine/core/Signal.h"

#include <string>

namespace framework {

// A message without an argument: every handler runs, in registration order.
class Message final {
public:
    explicit Message(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }
    void Send() { m_Handlers.Invoke(); }

private:
    friend class HubGroup;
    std::string m_Name;
    engine::Signal<> m_Handlers;
};

// A message with one argument (a float impact, a damage record...).
template <typename T> class MessageOf final {
public:
    explicit MessageOf(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }
    void Send(T argument) { m_Handlers.Invoke(argument); }

private:
    friend class HubGroup;
    std::string m_Name;
    engine::Signal<T> m_Handlers;
};

} // namespace framework
