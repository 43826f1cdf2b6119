/*
 * Checks the order in which a Signal calls its handlers and what happens when handlers change the
 * signal while it is dispatching. Recorder connects handlers that append their name and the value
 * to a journal, then run an optional action. Each DispatchCase connects such handlers, the test
 * invokes the signal twice, and the journal shows who ran and in what order.
 */
#include "engine/ui/Signal.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui_test {
namespace {

using engine::ui::ConnectionId;
using Journal = std::vector<std::string>;

// Connects named handlers that record each call; a handler may run an action
// first (remove someone, add someone, dispatch again).
struct Recorder {
    engine::ui::Signal<int> signal;
    Journal journal;

    ConnectionId Add(const std::string& name, std::function<void()> action = nullptr) {
        // The closure holds this, so a Recorder must not be copied or moved after Add. name and
        // action are copied and may go out of scope.
        return signal.Connect([this, name, action](int value) {
            // Recorded before the action, so a handler's entry comes ahead of those its nested
            // dispatch adds.
            journal.push_back(name + std::to_string(value));
            if (action) {
                action();
            }
        });
    }
};

TEST(Signal, CallsHandlersInConnectionOrderUntilRemoved) {
    Recorder r;
    r.Add("a");
    const ConnectionId b = r.Add("b");
    r.Add("c");
    r.signal.Invoke(1);
    EXPECT_TRUE(r.signal.Disconnect(b));
    EXPECT_FALSE(r.signal.Disconnect(b));
    // 0 is what Connect returns for a refused handler, so it must not match a connection.
    EXPECT_FALSE(r.signal.Disconnect(0));
    r.signal.Invoke(2);
    EXPECT_EQ(r.journal, (Journal{"a1", "b1", "c1", "a2", "c2"}));
    EXPECT_EQ(r.signal.Count(), 2u);
}

TEST(Signal, NullHandlerIsNotConnected) {
    engine::ui::Signal<> signal;
    EXPECT_EQ(signal.Connect(nullptr), 0u);
    EXPECT_TRUE(signal.Empty());
}

struct DispatchCase {
    const char* name;
    // Builds handlers on r; returns the journal of two dispatches (1, then 2).
    std::function<void(Recorder& r)> build;
    Journal expected;
};

class SignalDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(SignalDispatch, ToleratesChangesWhileDispatching) {
    Recorder r;
    GetParam().build(r);
    r.signal.Invoke(1);
    r.signal.Invoke(2);
    EXPECT_EQ(r.journal, GetParam().expected);
}

void PrintTo(const DispatchCase& row, std::ostream* os) {
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalDispatch,
    testing::Values(DispatchCase{"a handler removes itself",
                                 [](Recorder& r) {
                                     // The id exists only after Add returns, yet the closure has
                                     // to be built before that, so both share a heap slot filled
                                     // afterwards. The shared pointer also keeps the slot alive
                                     // once this builder has returned, which is when the
                                     // dispatches run.
                                     auto self = std::make_shared<ConnectionId>();
                                     *self = r.Add("a", [&r, self] { r.signal.Disconnect(*self); });
                                     r.Add("b");
                                 },
                                 {"a1", "b1", "b2"}},
                    DispatchCase{"a handler removes a later one before it runs",
                                 [](Recorder& r) {
                                     auto later = std::make_shared<ConnectionId>();
                                     // By the second dispatch b is already gone, and disconnecting
                                     // its id again changes nothing.
                                     r.Add("a", [&r, later] { r.signal.Disconnect(*later); });
                                     *later = r.Add("b");
                                     r.Add("c");
                                 },
                                 {"a1", "c1", "a2", "c2"}},
                    DispatchCase{"a handler removes an earlier one",
                                 [](Recorder& r) {
                                     auto earlier = std::make_shared<ConnectionId>();
                                     *earlier = r.Add("a");
                                     // Removing an entry ahead of the current one must not disturb
                                     // the running dispatch: b still appears once per round.
                                     r.Add("b", [&r, earlier] { r.signal.Disconnect(*earlier); });
                                 },
                                 {"a1", "b1", "b2"}},
                    DispatchCase{"a handler added during dispatch runs from the next one",
                                 [](Recorder& r) {
                                     auto added = std::make_shared<bool>(false);
                                     r.Add("a", [&r, added] {
                                         // Only the first dispatch adds n. It stays silent in
                                         // round 1, then runs after a in round 2.
                                         if (!*added) {
                                             *added = true;
                                             r.Add("n");
                                         }
                                     });
                                 },
                                 {"a1", "a2", "n2"}},
                    DispatchCase{
                        "a handler added and removed in the same dispatch never runs",
                        [](Recorder& r) { r.Add("a", [&r] { r.signal.Disconnect(r.Add("n")); }); },
                        {"a1", "a2"}},
                    DispatchCase{"remove all from inside",
                                 [](Recorder& r) {
                                     // b is still waiting its turn in round 1 and must not run.
                                     // Round 2 finds no handlers at all.
                                     r.Add("a", [&r] { r.signal.DisconnectAll(); });
                                     r.Add("b");
                                 },
                                 {"a1"}},
                    DispatchCase{"a nested dispatch sees the removals of the outer one",
                                 [](Recorder& r) {
                                     auto b = std::make_shared<ConnectionId>();
                                     auto nested = std::make_shared<bool>(false);
                                     r.Add("a", [&r, b, nested] {
                                         // The flag is set before the inner dispatch, which calls
                                         // this handler again; otherwise it would recurse without
                                         // end.
                                         if (!*nested) {
                                             *nested = true;
                                             r.signal.Disconnect(*b);
                                             // Runs to its end inside a's call: a9 and c9 are
                                             // recorded before the outer dispatch resumes, skips
                                             // the removed b and records c1.
                                             r.signal.Invoke(9);
                                         }
                                     });
                                     *b = r.Add("b");
                                     r.Add("c");
                                 },
                                 {"a1", "a9", "c9", "c1", "a2", "c2"}}),
    testing_support::CaseName<DispatchCase>);

TEST(Signal, InvokeAllocatesNothing) {
    engine::ui::Signal<float> signal;
    float sum = 0;
    signal.Connect([&sum](float v) { sum += v; });
    signal.Connect([&sum](float v) { sum -= v / 2; });
    // Connecting may allocate, so the scope starts only after it.
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        signal.Invoke(2.0f);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Each call adds 2 and takes away 1, so 100 calls give 100.
    EXPECT_FLOAT_EQ(sum, 100.0f);
}

} // namespace
} // namespace ui_test
