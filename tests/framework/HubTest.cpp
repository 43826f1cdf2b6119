/*
 * Exercises the player event hub through registration groups: a test attaches conditions, handlers
 * or value accessors to the hub's members by way of a HubGroup, and later calls on those members
 * reach them. Activities ask their conditions in TryStart and TryStop, messages go to handlers,
 * and values pass through a getter and a setter. Clearing a group, or letting it go out of scope,
 * ends what it attached.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "framework/PlayerEventHub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::HubGroup;
using framework::PlayerEventHub;

// The runtime is a member, so it is built before SetUp creates the object and outlives the groups
// local to a test body, as does the journal their handlers write to.
class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterComponent<PlayerEventHub>();
        hub = engine::GameObject::Create("Player")->AddComponent<PlayerEventHub>();
    }
    engine::Runtime runtime;
    PlayerEventHub* hub = nullptr;
    std::vector<std::string> journal;
};

TEST_F(HubTest, TryStartAsksEveryConditionAndRunsHandlersInOrder) {
    bool firstPasses = true;
    bool secondPasses = false;
    int asked = 0;
    HubGroup a = hub->Register();
    HubGroup b = hub->Register();
    a.CanStart(hub->Jump,
               [&] {
                   ++asked;
                   return firstPasses;
               })
        .OnStart(hub->Jump, [&] { journal.push_back("a:start"); })
        .OnStop(hub->Jump, [&] { journal.push_back("a:stop"); });
    b.CanStart(hub->Jump, [&] {
         ++asked;
         return secondPasses;
     }).OnStart(hub->Jump, [&] { journal.push_back("b:start"); });

    EXPECT_FALSE(hub->Jump.TryStart());
    EXPECT_EQ(asked, 2); // the first condition passed, the second refused
    firstPasses = false;
    secondPasses = true;
    EXPECT_FALSE(hub->Jump.TryStart());
    EXPECT_EQ(asked, 4); // both asked even after a refusal
    firstPasses = true;
    EXPECT_TRUE(hub->Jump.TryStart());
    EXPECT_TRUE(hub->Jump.Active());
    asked = 0;
    EXPECT_FALSE(hub->Jump.TryStart()); // active: refused before asking
    EXPECT_EQ(asked, 0);
    // SetActive(false) already runs the stop handler, which is where the single a:stop in the
    // journal comes from.
    hub->Jump.SetActive(false);
    hub->Jump.Stop(); // already stopped: no second handler call
    EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "b:start", "a:stop"}));
}

TEST_F(HubTest, PauseAndStopConditionsGateTransitions) {
    hub->Crouch.MinPause = 0.5f;
    bool canStop = false;
    HubGroup group = hub->Register();
    group.CanStop(hub->Crouch, [&] { return canStop; });
    ASSERT_TRUE(hub->Crouch.TryStart());
    EXPECT_FALSE(hub->Crouch.TryStop());
    canStop = true;
    EXPECT_TRUE(hub->Crouch.TryStop());
    EXPECT_FALSE(hub->Crouch.TryStart()); // inside its pause
    // 40 ticks of 1/60 s make about 0.67 s, clearly past the 0.5 s pause; 30 would land right on
    // its edge.
    for (int i = 0; i < 40; ++i) {
        runtime.Tick(1.0 / 60);
    }
    EXPECT_TRUE(hub->Crouch.TryStart());
    hub->Crouch.Stop();
    // canStop is still true, so the refusal does not come from the condition.
    EXPECT_FALSE(hub->Crouch.TryStop()); // inactive
}

TEST_F(HubTest, HandlerMayUnregisterItsGroupDuringDispatch) {
    HubGroup self = hub->Register();
    HubGroup other = hub->Register();
    // A handler that removes itself during a send must not make the hub skip the next one: the
    // first Send writes self and other, the second only other.
    self.OnMessage(hub->Stop, [&] {
        journal.push_back("self");
        self.Clear();
    });
    other.OnMessage(hub->Stop, [&] { journal.push_back("other"); });
    hub->Stop.Send();
    hub->Stop.Send();
    EXPECT_EQ(journal, (std::vector<std::string>{"self", "other", "other"}));
}

TEST_F(HubTest, ValuesAndArgumentsReachTheRegisteredServer) {
    EXPECT_EQ(hub->FallSpeed.Get(), 0.0f); // no server: default
    hub->FallSpeed.Set(3.0f);              // and nothing happens
    float stored = 0.0f;
    float impact = 0.0f;
    {
        // The lambdas hold references to stored and impact, which are declared outside this scope
        // so that they outlive the group.
        HubGroup group = hub->Register();
        group
            .Serve<float>(
                hub->FallSpeed, [&] { return stored; }, [&](const float& v) { stored = v; })
            .OnMessage<float>(hub->FallImpact, [&](float v) { impact = v; });
        hub->FallSpeed.Set(-0.25f);
        EXPECT_EQ(hub->FallSpeed.Get(), -0.25f);
        hub->FallImpact.Send(0.4f);
        EXPECT_EQ(impact, 0.4f);
    }
    // The group went out of scope: served no more.
    EXPECT_FALSE(hub->FallSpeed.IsServed());
    hub->FallImpact.Send(0.9f);
    EXPECT_EQ(impact, 0.4f);

    // With no condition attached the activity starts freely, and its argument stays readable
    // afterwards.
    EXPECT_TRUE(hub->SetWeapon.TryStart(2));
    EXPECT_EQ(hub->SetWeapon.GetArgument(), 2);
}

} // namespace
