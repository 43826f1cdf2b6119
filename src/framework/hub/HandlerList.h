#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace framework {

// Handlers of one hub member, tagged with the registration group that added
// them. Safe against changes while dispatching: a handler removed during a
// dispatch is skipped from then on and erased afterwards; one added during a
// dispatch joins the next dispatch.
template <typename Signature> class HandlerList {
public:
    using Function = std::function<Signature>;

    void Add(uint32_t group, Function function) {
        if (m_Depth > 0) {
            m_Added.push_back({group, std::move(function)});
        } else {
            m_Entries.push_back({group, std::move(function)});
        }
    }

    void RemoveGroup(uint32_t group) {
        std::erase_if(m_Added, [group](const Entry& e) { return e.group == group; });
        if (m_Depth > 0) {
            for (Entry& e : m_Entries) {
                if (e.group == group) {
                    e.group = 0;
                    m_Dirty = true;
                }
            }
            return;
        }
        std::erase_if(m_Entries, [group](const Entry& e) { return e.group == group; });
    }

    // visit(const Function&) for each live handler, in registration order.
    template <typename Visit> void ForEach(const Visit& visit) {
        ++m_Depth;
        const size_t count = m_Entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_Entries[i].group != 0) {
                visit(m_Entries[i].function);
            }
        }
        if (--m_Depth == 0) {
            Flush();
        }
    }

    bool Empty() const { return m_Entries.empty() && m_Added.empty(); }
    size_t Size() const { return m_Entries.size() + m_Added.size(); }

private:
    struct Entry {
        uint32_t group = 0;
        Function function;
    };

    void Flush() {
        if (m_Dirty) {
            std::erase_if(m_Entries, [](const Entry& e) { return e.group == 0; });
            m_Dirty = false;
        }
        for (Entry& e : m_Added) {
            m_Entries.push_back(std::move(e));
        }
        m_Added.clear();
    }

    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Added;
    int m_Depth = 0;
    bool m_Dirty = false;
};

// Anything a registration group can add handlers to.
class HubMember {
public:
    virtual ~HubMember() = default;
    virtual void RemoveGroup(uint32_t group) = 0;
};

} // namespace framework
