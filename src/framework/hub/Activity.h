#pragma once

#include "engine/core/Signal.h"

#include <string>

namespace framework {

class EventHub;

// Something the player does for a while (run, jump, wall run...), owned by
// an event hub. Components add start and stop conditions and start and stop
// handlers through a HubGroup. All calls happen on the main thread; handlers
// may start or stop other activities and may unregister their own group.
class Activity final {
public:
    explicit Activity(std::string name) : m_Name(std::move(name)) {}
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    const std::string& GetName() const { return m_Name; }

    // Refused at once while active or inside its pause; otherwise every start
    // condition is asked (all of them, in registration order) and the
    // activity starts when all return true.
    bool TryStart();
    // The same, remembering an argument for the handlers (weapon index).
    bool TryStart(int argument);
    // Refused while inactive or inside MinDuration; otherwise every stop
    // condition is asked and the activity stops when all return true.
    bool TryStop();
    // Forced: no conditions. Starting an active or stopping an inactive
    // activity does nothing (no handler runs).
    void Start();
    void Start(int argument);
    void Stop();

    bool Active() const { return m_Active; }
    // true starts, false stops, both forced and with their handlers.
    void SetActive(bool active);

    int GetArgument() const { return m_Argument; }
    // Game time of the last start and stop (the physics clock in a step).
    float GetStartTime() const { return m_StartTime; }
    float GetStopTime() const { return m_StopTime; }
    // True until MinPause seconds have passed since the last stop.
    bool InPause() const;

    // Seconds after a stop during which TryStart is refused.
    float MinPause = 0.0f;
    // Seconds after a start during which TryStop is refused.
    float MinDuration = 0.0f;

    // While active, the state of the same name is enabled on the hub's
    // components (set by EventHub::BindStateToActivity).
    void BindToStates(EventHub* hub) { m_StateHub = hub; }

private:
    friend class HubGroup;

    std::string m_Name;
    engine::SlotList<bool()> m_StartConditions;
    engine::SlotList<bool()> m_StopConditions;
    engine::Signal<> m_StartHandlers;
    engine::Signal<> m_StopHandlers;
    EventHub* m_StateHub = nullptr;
    int m_Argument = 0;
    float m_StartTime = -1e9f;
    float m_StopTime = -1e9f;
    bool m_Active = false;
};

} // namespace framework
