#pragma once

#include <cstddef>

namespace testing_support {

// Counts global operator new calls on the calling thread while a scope is
// alive. Replaces the global operator new for the test program, so it also
// sees allocations made inside libraries that use new (Bullet routes its
// allocator through malloc; hook that separately where it matters).
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    size_t Count() const;

private:
    size_t m_Start;
    bool m_WasCounting;
};

// Total operator new calls on this thread since the program started.
size_t AllocationsOnThisThread();

} // namespace testing_support
