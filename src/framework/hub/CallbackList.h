#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace framework {

// Token of a callback added to a CallbackList; 0 is none.
using CallbackToken = uint32_t;

// A list of callbacks (the camera's bob steps). Callbacks may remove
// themselves or others while the list runs; additions run from the next
// Invoke on.
class CallbackList {
public:
    CallbackToken Add(std::function<void()> callback) {
        const CallbackToken token = m_Next++;
        // While the list runs, new callbacks wait so the running one never moves.
        (m_Depth > 0 ? m_Added : m_Items).push_back({token, std::move(callback)});
        return token;
    }
    void Remove(CallbackToken& token) {
        std::erase_if(m_Added, [token](const Item& item) { return item.token == token; });
        for (Item& item : m_Items) {
            if (item.token == token) {
                item.token = 0;
                m_Dirty = true;
            }
        }
        token = 0;
        if (m_Depth == 0) {
            Compact();
        }
    }
    void Invoke() {
        ++m_Depth;
        const size_t count = m_Items.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_Items[i].token != 0) {
                m_Items[i].callback();
            }
        }
        if (--m_Depth == 0) {
            Compact();
        }
    }
    size_t Size() const {
        size_t n = m_Added.size();
        for (const Item& item : m_Items) {
            n += item.token != 0 ? 1 : 0;
        }
        return n;
    }

private:
    struct Item {
        CallbackToken token = 0;
        std::function<void()> callback;
    };
    void Compact() {
        if (m_Dirty) {
            std::erase_if(m_Items, [](const Item& item) { return item.token == 0; });
            m_Dirty = false;
        }
        for (Item& item : m_Added) {
            m_Items.push_back(std::move(item));
        }
        m_Added.clear();
    }
    std::vector<Item> m_Items;
    std::vector<Item> m_Added;
    CallbackToken m_Next = 1;
    int m_Depth = 0;
    bool m_Dirty = false;
};

} // namespace framework
