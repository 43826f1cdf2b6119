#pragma once

#include "engine/core/Assert.h"
#include "engine/scene/Handle.h"
#include "framework/hub/Activity.h"
#include "framework/hub/HubMessage.h"
#include "framework/hub/HubValue.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace framework {

class EventHub;

// The handlers one component registered with a hub, as one group: made in
// OnEnable with EventHub::Register(), dropped in OnDisable with Clear() (or
// when it goes out of scope). Clearing during a dispatch is safe. Building
// the group allocates; dispatching through it does not.
class HubGroup {
public:
    HubGroup() = default;
    HubGroup(HubGroup&& other) noexcept { *this = std::move(other); }
    HubGroup& operator=(HubGroup&& other) noexcept;
    HubGroup(const HubGroup&) = delete;
    HubGroup& operator=(const HubGroup&) = delete;
    ~HubGroup() { Clear(); }

    bool IsConnected() const { return m_Id != 0; }

    HubGroup& CanStart(Activity& activity, std::function<bool()> condition) {
        Track(activity);
        activity.m_StartConditions.Add(m_Id, std::move(condition));
        return *this;
    }
    HubGroup& CanStop(Activity& activity, std::function<bool()> condition) {
        Track(activity);
        activity.m_StopConditions.Add(m_Id, std::move(condition));
        return *this;
    }
    HubGroup& OnStart(Activity& activity, std::function<void()> handler) {
        Track(activity);
        activity.m_StartHandlers.Add(m_Id, std::move(handler));
        return *this;
    }
    HubGroup& OnStop(Activity& activity, std::function<void()> handler) {
        Track(activity);
        activity.m_StopHandlers.Add(m_Id, std::move(handler));
        return *this;
    }
    HubGroup& OnMessage(Message& message, std::function<void()> handler) {
        Track(message);
        message.m_Handlers.Add(m_Id, std::move(handler));
        return *this;
    }
    template <typename T>
    HubGroup& OnMessage(MessageOf<T>& message, std::function<void(T)> handler) {
        Track(message);
        message.m_Handlers.Add(m_Id, std::move(handler));
        return *this;
    }
    // Serves a value; a later server replaces an earlier one.
    template <typename T>
    HubGroup& Serve(Value<T>& value, std::function<T()> get,
                    std::function<void(const T&)> set = nullptr) {
        Track(value);
        value.m_Get = std::move(get);
        value.m_Set = std::move(set);
        value.m_Group = m_Id;
        return *this;
    }

    // Removes every handler of the group. Does nothing when the hub is gone.
    void Clear();

private:
    friend class EventHub;
    HubGroup(EventHub* hub, uint32_t id);
    void Track(HubMember& member) {
        PARKOUR_ASSERT(m_Id != 0, "register handlers on a group made by EventHub::Register");
        if (std::find(m_Members.begin(), m_Members.end(), &member) == m_Members.end()) {
            m_Members.push_back(&member);
        }
    }

    engine::Handle<EventHub> m_Hub;
    uint32_t m_Id = 0;
    std::vector<HubMember*> m_Members;
};

} // namespace framework
