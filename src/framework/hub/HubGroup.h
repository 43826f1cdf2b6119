#pragma once

#include "engine/core/Assert.h"
#include "engine/core/Signal.h"
#include "framework/hub/Activity.h"
#include "framework/hub/HubMessage.h"
#include "framework/hub/HubValue.h"

#include <functional>
#include <vector>

namespace framework {

class EventHub;

// The handlers one component registered with a hub, as one group of scoped
// connections: made in OnEnable with EventHub::Register(), dropped in
// OnDisable with Clear() (or when it goes out of scope). Clearing during a
// dispatch, or after the hub is gone, is safe. Building the group allocates;
// dispatching through it does not.
class HubGroup {
public:
    HubGroup() = default;
    HubGroup(HubGroup&& other) noexcept { *this = std::move(other); }
    HubGroup& operator=(HubGroup&& other) noexcept {
        if (this != &other) {
            Clear();
            m_Connections = std::move(other.m_Connections);
            m_Registered = std::exchange(other.m_Registered, false);
            other.m_Connections.clear();
        }
        return *this;
    }
    HubGroup(const HubGroup&) = delete;
    HubGroup& operator=(const HubGroup&) = delete;
    ~HubGroup() = default;

    bool IsConnected() const { return m_Registered; }

    HubGroup& CanStart(Activity& activity, std::function<bool()> condition) {
        Keep(activity.m_StartConditions.Connect(std::move(condition)));
        return *this;
    }
    HubGroup& CanStop(Activity& activity, std::function<bool()> condition) {
        Keep(activity.m_StopConditions.Connect(std::move(condition)));
        return *this;
    }
    HubGroup& OnStart(Activity& activity, std::function<void()> handler) {
        Keep(activity.m_StartHandlers.Connect(std::move(handler)));
        return *this;
    }
    HubGroup& OnStop(Activity& activity, std::function<void()> handler) {
        Keep(activity.m_StopHandlers.Connect(std::move(handler)));
        return *this;
    }
    HubGroup& OnMessage(Message& message, std::function<void()> handler) {
        Keep(message.m_Handlers.Connect(std::move(handler)));
        return *this;
    }
    template <typename T>
    HubGroup& OnMessage(MessageOf<T>& message, std::function<void(T)> handler) {
        Keep(message.m_Handlers.Connect(std::move(handler)));
        return *this;
    }
    // Serves a value; a later server replaces an earlier one.
    template <typename T>
    HubGroup& Serve(Value<T>& value, std::function<T()> get,
                    std::function<void(const T&)> set = nullptr) {
        Keep(value.Serve(std::move(get), std::move(set)));
        return *this;
    }

    // Removes every handler of the group.
    void Clear() {
        m_Connections.clear();
        m_Registered = false;
    }

private:
    friend class EventHub;
    struct Registered {};
    explicit HubGroup(Registered) : m_Registered(true) {}
    void Keep(engine::Connection connection) {
        PARKOUR_ASSERT(m_Registered, "register handlers on a group made by EventHub::Register");
        m_Connections.emplace_back(std::move(connection));
    }

    std::vector<engine::ScopedConnection> m_Connections;
    bool m_Registered = false;
};

} // namespace framework
