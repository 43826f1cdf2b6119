/*
 * Pins down what a signal does when its handlers connect, disconnect, dispatch again or even
 * destroy it while it is calling them, and how connection handles behave when copied, moved or
 * left over after the signal. Most tests hook named handlers to a recorder and compare its
 * journal, which shows both who was called and in what order. A table of cases runs two dispatches
 * each, so a change made during the first can be seen in the second. The last tests cover
 * gathering return values and the absence of heap allocations while dispatching.
 */
#include "engine/core/Signal.h"

#include "support/AllocationCounter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core_test {
namespace {

using engine::Connection;
using engine::ScopedConnection;
using Journal = std::vector<std::string>;

// Connects named handlers that record each call; a handler may run an action
// first (remove someone, add someone, dispatch again).
struct Recorder {
    engine::Signal<int> signal;
    Journal journal;

    // Writes name and value, such as "a1", before running the action, so a handler that removes
    // itself is still on record. The handler captures this, so a recorder must not be moved or
    // copied while its signal is in use. The result may be ignored: dropping a plain Connection
    // leaves the handler connected.
    Connection Add(const std::string& name, std::function<void()> action = nullptr) {
        return signal.Connect([this, name, action](int value) {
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
    Connection b = r.Add("b");
    // Copies stand for the same connection, so disconnecting b is visible through this one.
    const Connection copyOfB = b;
    r.Add("c");
    r.signal.Invoke(1);
    EXPECT_TRUE(copyOfB.IsConnected());
    b.Disconnect();
    EXPECT_FALSE(copyOfB.IsConnected());
    // Disconnecting twice, or through a handle that was never connected, has no effect.
    b.Disconnect();
    Connection{}.Disconnect();
    r.signal.Invoke(2);
    EXPECT_EQ(r.journal, (Journal{"a1", "b1", "c1", "a2", "c2"}));
    EXPECT_EQ(r.signal.Count(), 2u);
}

TEST(Signal, NullHandlerIsNotConnected) {
    engine::Signal<> signal;
    EXPECT_FALSE(signal.Connect(nullptr).IsConnected());
    EXPECT_TRUE(signal.Empty());
}

struct DispatchCase {
    const char* name;
    // Builds handlers on r; the journal of two dispatches (1, then 2) follows.
    std::function<void(Recorder& r)> build;
    Journal expected;
};

class SignalDispatch : public testing::TestWithParam<DispatchCase> {};

// The first dispatch shows how a change acts on handlers still waiting their turn, the second that
// it lasts.
TEST_P(SignalDispatch, ToleratesChangesWhileDispatching) {
    Recorder r;
    GetParam().build(r);
    r.signal.Invoke(1);
    r.signal.Invoke(2);
    EXPECT_EQ(r.journal, GetParam().expected);
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes, so it has to stay in the namespace of DispatchCase.
void PrintTo(const DispatchCase& row, std::ostream* os) {
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalDispatch,
    testing::Values(DispatchCase{"a handler removes itself",
                                 [](Recorder& r) {
                                     // The handler needs its own connection, which exists only
                                     // once Add has returned, so both share a pointer that is
                                     // filled in afterwards.
                                     auto self = std::make_shared<Connection>();
                                     *self = r.Add("a", [self] { self->Disconnect(); });
                                     r.Add("b");
                                 },
                                 {"a1", "b1", "b2"}},
                    DispatchCase{"a handler removes a later one before it runs",
                                 [](Recorder& r) {
                                     // The handler "b" is removed before its turn in the first
                                     // dispatch, so not even "b1" appears.
                                     auto later = std::make_shared<Connection>();
                                     r.Add("a", [later] { later->Disconnect(); });
                                     *later = r.Add("b");
                                     r.Add("c");
                                 },
                                 {"a1", "c1", "a2", "c2"}},
                    DispatchCase{"a handler removes an earlier one",
                                 [](Recorder& r) {
                                     // Taking out a slot that has already run must not shift the
                                     // walk and make it skip or repeat a handler.
                                     auto earlier = std::make_shared<Connection>();
                                     *earlier = r.Add("a");
                                     r.Add("b", [earlier] { earlier->Disconnect(); });
                                 },
                                 {"a1", "b1", "b2"}},
                    DispatchCase{"a handler added during dispatch runs from the next one",
                                 [](Recorder& r) {
                                     // Limits the action to the first dispatch; otherwise each
                                     // call of "a" would add another "n".
                                     auto added = std::make_shared<bool>(false);
                                     r.Add("a", [&r, added] {
                                         if (!*added) {
                                             *added = true;
                                             r.Add("n");
                                         }
                                     });
                                 },
                                 {"a1", "a2", "n2"}},
                    DispatchCase{"a handler added and removed in the same dispatch never runs",
                                 [](Recorder& r) { r.Add("a", [&r] { r.Add("n").Disconnect(); }); },
                                 {"a1", "a2"}},
                    DispatchCase{"a scoped connection made and dropped inside never runs",
                                 [](Recorder& r) {
                                     // The scoped connection ends with the action, so "n" is gone
                                     // again before the dispatch could reach it.
                                     r.Add("a", [&r] { ScopedConnection scoped = r.Add("n"); });
                                 },
                                 {"a1", "a2"}},
                    DispatchCase{"remove all from inside",
                                 [](Recorder& r) {
                                     // This also removes the handler that is running; it finishes
                                     // its call, and "b" is not reached.
                                     r.Add("a", [&r] { r.signal.DisconnectAll(); });
                                     r.Add("b");
                                 },
                                 {"a1"}},
                    DispatchCase{"a nested dispatch sees the removals of the outer one",
                                 [](Recorder& r) {
                                     auto b = std::make_shared<Connection>();
                                     auto nested = std::make_shared<bool>(false);
                                     // "a1" is written, then "b" is removed and the inner dispatch
                                     // writes "a9" and "c9" before the outer one goes on with
                                     // "c1". The flag is set before the inner dispatch because
                                     // that calls this handler again and would otherwise recurse
                                     // without end.
                                     r.Add("a", [&r, b, nested] {
                                         if (!*nested) {
                                             *nested = true;
                                             b->Disconnect();
                                             r.signal.Invoke(9);
                                         }
                                     });
                                     *b = r.Add("b");
                                     r.Add("c");
                                 },
                                 {"a1", "a9", "c9", "c1", "a2", "c2"}}),
    testing_support::CaseName<DispatchCase>);

TEST(ScopedConnection, DisconnectsWhenDestroyedOrReplacedAndMovesOwnership) {
    Recorder r;
    {
        // Disconnects at the end of the block, so "gone" is in the journal for the first dispatch
        // only.
        ScopedConnection scoped = r.Add("gone");
        r.signal.Invoke(1);
    }
    ScopedConnection first = r.Add("first");
    // The moved-from handle is left empty, so its destruction does not disconnect the handler.
    ScopedConnection moved = std::move(first);
    EXPECT_FALSE(first.IsConnected());
    EXPECT_TRUE(moved.IsConnected());
    r.signal.Invoke(2);
    moved = r.Add("second"); // drops "first"
    // Release gives up ownership, so the end of the temporary leaves the handler connected and
    // "released3" is recorded.
    Connection kept = ScopedConnection(r.Add("released")).Release();
    r.signal.Invoke(3);
    EXPECT_EQ(r.journal, (Journal{"gone1", "first2", "second3", "released3"}));
    EXPECT_TRUE(kept.IsConnected());
}

// The handles are declared outside the block and so live longer than the signal. They must report
// that they are no longer connected, and disconnecting them afterwards must do nothing.
TEST(ScopedConnection, OutlivesItsSignal) {
    ScopedConnection scoped;
    Connection plain;
    {
        engine::Signal<> signal;
        scoped = signal.Connect([] {});
        plain = signal.Connect([] {});
    }
    EXPECT_FALSE(scoped.IsConnected());
    EXPECT_FALSE(plain.IsConnected());
    plain.Disconnect();
    scoped.Disconnect(); // and again when destroyed
}

TEST(Signal, DestroyedByItsOwnHandlerCallsNoFurtherHandler) {
    // Held in an optional so that the first handler can destroy the signal in the middle of its
    // own dispatch.
    auto signal = std::make_optional<engine::Signal<>>();
    Journal journal;
    signal->Connect([&] {
        journal.push_back("a");
        signal.reset();
    });
    signal->Connect([&] { journal.push_back("b"); });
    signal->Invoke();
    EXPECT_EQ(journal, (Journal{"a"}));
}

TEST(SlotList, ForEachGathersAnswersOfLiveHandlers) {
    engine::SlotList<bool()> conditions;
    conditions.Connect([] { return true; });
    Connection refusing = conditions.Connect([] { return false; });
    const auto count = [&conditions] {
        int yes = 0;
        // ForEach passes the handler itself to the callback, which decides how to call it and what
        // to do with the answer. Here the true answers are counted.
        conditions.ForEach([&yes](const std::function<bool()>& ask) { yes += ask() ? 1 : 0; });
        return yes;
    };
    EXPECT_EQ(count(), 1);
    refusing.Disconnect();
    conditions.Connect([] { return true; });
    EXPECT_EQ(count(), 2);
}

TEST(Signal, InvokeAllocatesNothing) {
    engine::Signal<float> signal;
    float sum = 0;
    ScopedConnection a = signal.Connect([&sum](float v) { sum += v; });
    ScopedConnection b = signal.Connect([&sum](float v) { sum -= v / 2; });
    // Opened after the handlers are connected, so the count covers the dispatches alone.
    testing_support::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        signal.Invoke(2.0f);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // One dispatch adds 2 and takes away 1, so 100 of them leave 100.
    EXPECT_FLOAT_EQ(sum, 100.0f);
}

} // namespace
} // namespace core_test
