#include "framework/hub/Activity.h"

#include "engine/time/Time.h"
#include "framework/hub/EventHub.h"

namespace framework {

namespace {
bool AskAll(engine::SlotList<bool()>& conditions) {
    bool all = true;
    // Every condition is asked even after one refused: conditions may note
    // the request (a ledge grab asks its own stop from its condition).
    conditions.ForEach([&all](const std::function<bool()>& condition) {
        if (!condition()) {
            all = false;
        }
    });
    return all;
}
} // namespace

bool Activity::InPause() const {
    return engine::Time::GetTime() < m_StopTime + MinPause;
}

bool Activity::TryStart() {
    if (m_Active || InPause()) {
        return false;
    }
    if (!AskAll(m_StartConditions)) {
        return false;
    }
    Start();
    return true;
}

bool Activity::TryStart(int argument) {
    if (m_Active || InPause()) {
        return false;
    }
    const int previous = m_Argument;
    m_Argument = argument; // conditions may check the argument
    if (!AskAll(m_StartConditions)) {
        m_Argument = previous;
        return false;
    }
    Start();
    return true;
}

bool Activity::TryStop() {
    if (!m_Active || engine::Time::GetTime() < m_StartTime + MinDuration) {
        return false;
    }
    if (!AskAll(m_StopConditions)) {
        return false;
    }
    Stop();
    return true;
}

void Activity::Start(int argument) {
    if (m_Active) {
        return;
    }
    m_Argument = argument;
    Start();
}

void Activity::Start() {
    if (m_Active) {
        return;
    }
    m_Active = true;
    m_StartTime = engine::Time::GetTime();
    // The state first, so start handlers see the activity's settings.
    if (m_StateHub != nullptr) {
        m_StateHub->SetState(m_Name, true);
    }
    m_StartHandlers.Invoke();
}

void Activity::Stop() {
    if (!m_Active) {
        return;
    }
    m_Active = false;
    m_StopTime = engine::Time::GetTime();
    if (m_StateHub != nullptr) {
        m_StateHub->SetState(m_Name, false);
    }
    m_StopHandlers.Invoke();
}

void Activity::SetActive(bool active) {
    if (active) {
        Start();
    } else {
        Stop();
    }
}

} // namespace framework
