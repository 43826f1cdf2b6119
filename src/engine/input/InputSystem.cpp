/*
 * Collects what the registered sources feed into per-name state and answers queries about this
 * frame and the one before. PollInput shifts the current state into the previous one, clears it,
 * then lets the sources refill it through InputFeed. Names become indices into parallel vectors,
 * which feeding and querying share. The static Input queries reach the live system through
 * g_Current and fall back to released or zero when there is none.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Assert.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

namespace {
InputSystem* g_Current = nullptr;

// Look axes carry deltas and are not clamped.
bool IsDeltaAxis(std::string_view name) {
    return name == "Mouse X" || name == "Mouse Y";
}
} // namespace

void InputFeed::PressButton(std::string_view name) {
    m_System.m_Held[m_System.ButtonId(name)] = 1;
}

void InputFeed::AddAxis(std::string_view name, float value) {
    // The id is looked up before the reference is taken, because a new name resizes m_Axes and
    // would leave an earlier reference dangling.
    const int id = m_System.AxisId(name);
    float& axis = m_System.m_Axes[id];
    axis += value;
    if (!IsDeltaAxis(name)) {
        // Clamping follows each contribution, not the final sum: feeding 1, 1 and -1 in that order
        // goes 1, 1, 0.
        axis = Mathf::Clamp(axis, -1.0f, 1.0f);
    }
}

void InputFeed::SetPointer(Vector2 position, bool down) {
    // Only a release is refused here. A later device that is itself down still replaces the
    // position, and so does any later device when the earlier one is up.
    if (m_System.m_PointerFed && m_System.m_PointerDown && !down) {
        return; // an earlier device holds the pointer down this frame
    }
    m_System.m_Pointer = position;
    m_System.m_PointerDown = down;
    m_System.m_PointerFed = true;
}

InputSystem::InputSystem() {
    PARKOUR_ASSERT(g_Current == nullptr, "one input system at a time");
    g_Current = this;
    m_ButtonNames.reserve(32);
    m_AxisNames.reserve(16);
    // Without a runtime the system is not registered here, and its state then changes only when
    // PollInput is called directly.
    if (Runtime::Exists()) {
        Runtime::Current().AddSystem(this);
    }
}

InputSystem::~InputSystem() {
    if (Runtime::Exists()) {
        Runtime::Current().RemoveSystem(this);
    }
    if (g_Current == this) {
        g_Current = nullptr;
    }
}

InputSystem* InputSystem::Current() {
    return g_Current;
}

// The pointer is stored without taking ownership, so a source must be removed before it is
// destroyed. A repeated add is ignored, since feeding a source twice would double its axis
// amounts.
void InputSystem::AddSource(InputSource* source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end()) {
        m_Sources.push_back(source);
    }
}

void InputSystem::RemoveSource(InputSource* source) {
    std::erase(m_Sources, source);
}

void InputSystem::PollInput() {
    // The copy must come before the clear, as Pressed and Released compare the two. The pointer's
    // down flag follows the same order, but its position is kept, so it still reads as last fed
    // when no source supplies one.
    m_WasHeld = m_Held;
    std::fill(m_Held.begin(), m_Held.end(), uint8_t{0});
    std::fill(m_Axes.begin(), m_Axes.end(), 0.0f);
    m_PointerWasDown = m_PointerDown;
    m_PointerDown = false;
    m_PointerFed = false;
    InputFeed feed(*this);
    for (size_t i = 0; i < m_Sources.size(); ++i) {
        m_Sources[i]->Feed(feed);
    }
    for (size_t i = 0; i < m_Sources.size(); ++i) {
        m_Sources[i]->FeedLate(feed);
    }
}

// The index of a name is its id. Names are appended and never erased, which keeps ids valid. The
// search is linear, so its cost grows with the number of distinct names.
int InputSystem::Intern(std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

int InputSystem::ButtonId(std::string_view name) {
    const int id = Intern(m_ButtonNames, name);
    // Both vectors grow together because Held, Pressed and Released index them without a range
    // check. A name first seen in a query starts as released in both frames.
    if (static_cast<size_t>(id) >= m_Held.size()) {
        m_Held.resize(m_ButtonNames.size(), 0);
        m_WasHeld.resize(m_ButtonNames.size(), 0);
    }
    return id;
}

int InputSystem::AxisId(std::string_view name) {
    const int id = Intern(m_AxisNames, name);
    if (static_cast<size_t>(id) >= m_Axes.size()) {
        m_Axes.resize(m_AxisNames.size(), 0.0f);
    }
    return id;
}

bool Input::GetButton(std::string_view name) {
    InputSystem* input = InputSystem::Current();
    return input != nullptr && input->Held(input->ButtonId(name));
}

bool Input::GetButtonDown(std::string_view name) {
    InputSystem* input = InputSystem::Current();
    return input != nullptr && input->Pressed(input->ButtonId(name));
}

bool Input::GetButtonUp(std::string_view name) {
    InputSystem* input = InputSystem::Current();
    return input != nullptr && input->Released(input->ButtonId(name));
}

bool Input::GetButtonAny(std::string_view name) {
    InputSystem* input = InputSystem::Current();
    if (input == nullptr) {
        return false;
    }
    const int id = input->ButtonId(name);
    // For a button held on frames 5 to 7 this is true on frames 5 to 8.
    return input->Held(id) || input->Released(id);
}

float Input::GetAxisRaw(std::string_view name) {
    InputSystem* input = InputSystem::Current();
    return input != nullptr ? input->Axis(input->AxisId(name)) : 0.0f;
}

Vector2 Input::GetPointerPosition() {
    InputSystem* input = InputSystem::Current();
    return input != nullptr ? input->PointerPosition() : Vector2{};
}

bool Input::GetPointer() {
    InputSystem* input = InputSystem::Current();
    return input != nullptr && input->PointerHeld();
}

bool Input::GetPointerDown() {
    InputSystem* input = InputSystem::Current();
    return input != nullptr && input->PointerPressed();
}

bool Input::GetPointerUp() {
    InputSystem* input = InputSystem::Current();
    return input != nullptr && input->PointerReleased();
}

} // namespace engine
