#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// Identifies one connected handler; 0 is never handed out.
using ConnectionId = uint32_t;

// A list of handlers of a widget notification (clicks, changes, submits).
// Main thread only. Invoke calls the handlers in connection order. A handler
// may disconnect itself or any other during the call: a removed handler is
// not called again, even later in the same dispatch. Handlers connected
// during a dispatch are first called by the next one. Invoke allocates
// nothing; Connect may.
template <typename... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    ConnectionId Connect(Handler handler) {
        if (!handler) {
            return 0;
        }
        const ConnectionId id = m_NextId++;
        // Growing the list that is being walked would move the running
        // handler, so new ones wait beside it until the dispatch ends.
        (m_Depth > 0 ? m_Pending : m_Slots).push_back(Slot{id, std::move(handler)});
        return id;
    }

    // False when id is unknown or already disconnected.
    bool Disconnect(ConnectionId id) {
        if (id == 0) {
            return false;
        }
        for (std::vector<Slot>* list : {&m_Slots, &m_Pending}) {
            for (size_t i = 0; i < list->size(); ++i) {
                if ((*list)[i].id == id) {
                    RemoveAt(*list, i);
                    return true;
                }
            }
        }
        return false;
    }

    void DisconnectAll() {
        for (std::vector<Slot>* list : {&m_Slots, &m_Pending}) {
            for (size_t i = list->size(); i > 0; --i) {
                RemoveAt(*list, i - 1);
            }
        }
    }

    void Invoke(const Args&... args) {
        ++m_Depth;
        const size_t count = m_Slots.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_Slots[i].id != 0) {
                m_Slots[i].handler(args...);
            }
        }
        if (--m_Depth == 0) {
            Settle();
        }
    }

    size_t Count() const {
        size_t live = 0;
        for (const std::vector<Slot>* list : {&m_Slots, &m_Pending}) {
            for (const Slot& slot : *list) {
                live += slot.id != 0 ? 1 : 0;
            }
        }
        return live;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        ConnectionId id = 0;
        Handler handler;
    };

    void RemoveAt(std::vector<Slot>& list, size_t index) {
        if (m_Depth > 0) {
            // The handler may be the one running: keep its object alive and
            // drop it once the dispatch is over.
            list[index].id = 0;
            return;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Settle() {
        std::erase_if(m_Slots, [](const Slot& slot) { return slot.id == 0; });
        for (Slot& slot : m_Pending) {
            if (slot.id != 0) {
                m_Slots.push_back(std::move(slot));
            }
        }
        m_Pending.clear();
    }

    std::vector<Slot> m_Slots;
    std::vector<Slot> m_Pending;
    ConnectionId m_NextId = 1;
    int m_Depth = 0;
};

} // namespace engine::ui
