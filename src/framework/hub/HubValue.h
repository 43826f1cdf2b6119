#pragma once

#include "engine/core/Signal.h"

#include <functional>
#include <memory>
#include <string>

namespace framework {

// A value of the player served by one registered component (the motor
// serves Velocity, the camera Rotation...). Without a server Get reads T{}
// and Set does nothing; a read-only value has no setter.
template <typename T> class Value final {
public:
    explicit Value(std::string name)
        : m_Name(std::move(name)), m_Server(std::make_shared<Server>()) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    const std::string& GetName() const { return m_Name; }

    T Get() const { return m_Server->get ? m_Server->get() : T{}; }
    void Set(const T& value) {
        if (m_Server->set) {
            m_Server->set(value);
        }
    }
    bool IsServed() const { return static_cast<bool>(m_Server->get); }

private:
    friend class HubGroup;

    // The one server; a connection ends it only while it is still the
    // current one, so a replaced server's group leaves its successor alone.
    struct Server final : engine::SlotOwner {
        std::function<T()> get;
        std::function<void(const T&)> set;
        uint32_t id = 0;
        uint32_t nextId = 1;

        void Disconnect(uint32_t which) override {
            if (which != 0 && which == id) {
                get = nullptr;
                set = nullptr;
                id = 0;
            }
        }
        bool IsConnected(uint32_t which) const override { return which != 0 && which == id; }
    };

    engine::Connection Serve(std::function<T()> get, std::function<void(const T&)> set) {
        m_Server->get = std::move(get);
        m_Server->set = std::move(set);
        m_Server->id = m_Server->nextId++;
        return engine::Connection(std::weak_ptr<engine::SlotOwner>(m_Server), m_Server->id);
    }

    std::string m_Name;
    std::shared_ptr<Server> m_Server;
};

} // namespace framework
