#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// What a Connection points at: a list that can drop one of its handlers.
class SlotOwner {
public:
    // Both are safe while the owner is dispatching.
    virtual void Disconnect(uint32_t id) = 0;
    virtual bool IsConnected(uint32_t id) const = 0;

protected:
    ~SlotOwner() = default;
};

// A handle on one connected handler. Copies name the same handler; dropping
// a Connection leaves the handler connected (ScopedConnection does not).
// Safe to use after the signal is gone: it then does nothing.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<SlotOwner> owner, uint32_t id) : m_Owner(std::move(owner)), m_Id(id) {}

    bool IsConnected() const;
    // Idempotent; a handler may disconnect itself or another during a dispatch.
    void Disconnect();

private:
    std::weak_ptr<SlotOwner> m_Owner;
    uint32_t m_Id = 0;
};

// Owns a connection: disconnects it when destroyed or assigned over, so a
// component's handlers leave with the component.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : m_Connection(std::move(connection)) {} // NOLINT
    ScopedConnection(ScopedConnection&& other) noexcept
        : m_Connection(std::exchange(other.m_Connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            m_Connection.Disconnect();
            m_Connection = std::exchange(other.m_Connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { m_Connection.Disconnect(); }

    bool IsConnected() const { return m_Connection.IsConnected(); }
    void Disconnect() {
        m_Connection.Disconnect();
        m_Connection = {};
    }
    // Gives up ownership: the handler stays connected.
    Connection Release() { return std::exchange(m_Connection, {}); }

private:
    Connection m_Connection;
};

template <typename Signature> class SlotList;

// Handlers of one notification, called in connection order. Main thread
// only. A handler may connect, disconnect (itself or any other) or dispatch
// again while the list runs: a removed handler is not called again, even
// later in the same dispatch; one connected during a dispatch is first
// called by the next one. Dispatching allocates nothing; Connect may.
template <typename R, typename... Args> class SlotList<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    SlotList() : m_Core(std::make_shared<Core>()) {}
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;
    // Destroyed by one of its handlers, the list calls no further handler.
    ~SlotList() { DisconnectAll(); }

    // An empty connection for an empty handler.
    Connection Connect(Handler handler) {
        if (!handler) {
            return {};
        }
        Core& core = *m_Core;
        const uint32_t id = core.nextId++;
        // Growing the list that is being walked would move the running
        // handler, so new ones wait beside it until the dispatch ends.
        (core.depth > 0 ? core.pending : core.slots).push_back(Slot{id, std::move(handler)});
        return Connection(std::weak_ptr<SlotOwner>(m_Core), id);
    }

    // visit(const Handler&) for each live handler, in connection order (for
    // lists whose answers the caller gathers, like start conditions).
    template <typename Visit> void ForEach(const Visit& visit) {
        // The list may be destroyed by a handler; its slots live until the
        // walk is over.
        const std::shared_ptr<Core> keep = m_Core;
        Core& core = *keep;
        ++core.depth;
        const size_t count = core.slots.size();
        for (size_t i = 0; i < count; ++i) {
            if (core.slots[i].id != 0) {
                visit(core.slots[i].handler);
            }
        }
        if (--core.depth == 0) {
            core.Settle();
        }
    }

    void DisconnectAll() {
        m_Core->RemoveIf([](uint32_t) { return true; });
    }

    size_t Count() const {
        size_t live = 0;
        for (const std::vector<Slot>* list : {&m_Core->slots, &m_Core->pending}) {
            for (const Slot& slot : *list) {
                live += slot.id != 0 ? 1 : 0;
            }
        }
        return live;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        uint32_t id = 0;
        Handler handler;
    };

    struct Core final : SlotOwner {
        std::vector<Slot> slots;
        std::vector<Slot> pending;
        uint32_t nextId = 1;
        int depth = 0;

        void Disconnect(uint32_t id) override {
            if (id != 0) {
                RemoveIf([id](uint32_t slot) { return slot == id; });
            }
        }
        bool IsConnected(uint32_t id) const override {
            for (const std::vector<Slot>* list : {&slots, &pending}) {
                for (const Slot& slot : *list) {
                    if (id != 0 && slot.id == id) {
                        return true;
                    }
                }
            }
            return false;
        }

        template <typename Match> void RemoveIf(const Match& match) {
            std::erase_if(pending, [&match](const Slot& slot) { return match(slot.id); });
            if (depth == 0) {
                std::erase_if(slots, [&match](const Slot& slot) { return match(slot.id); });
                return;
            }
            // The handler may be the one running: keep its object alive and
            // drop it once the dispatch is over.
            for (Slot& slot : slots) {
                if (slot.id != 0 && match(slot.id)) {
                    slot.id = 0;
                }
            }
        }

        void Settle() {
            std::erase_if(slots, [](const Slot& slot) { return slot.id == 0; });
            for (Slot& slot : pending) {
                slots.push_back(std::move(slot));
            }
            pending.clear();
        }
    };

    std::shared_ptr<Core> m_Core;
};

// A notification with arguments (a click, a changed value, a camera step).
template <typename... Args> class Signal : public SlotList<void(Args...)> {
public:
    void Invoke(const Args&... args) {
        this->ForEach(
            [&args...](const std::function<void(Args...)>& handler) { handler(args...); });
    }
};

} // namespace engine
