/*
 * Checks the replaceable resolver slot behind ResolveRoomService: each call runs the installed
 * function again, and a missing resolver or one that returns no value yields no address.
 */
#include "netservice/RoomServiceResolver.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using netservice::ResolveRoomService;
using netservice::ServerAddress;
using netservice::SetRoomServiceResolver;

TEST(RoomServiceResolver, AsksTheInstalledResolverEachTime) {
    int asked = 0;
    SetRoomServiceResolver([&asked]() -> std::optional<ServerAddress> {
        ++asked;
        return ServerAddress{"10.0.0.7", 4000};
    });
    const auto first = ResolveRoomService();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->host, "10.0.0.7");
    EXPECT_EQ(first->port, 4000);
    ResolveRoomService();
    EXPECT_EQ(asked, 2) << "the resolver decides about caching, not the slot";
    // Clears the slot because the installed lambda refers to asked, which ends with this test.
    SetRoomServiceResolver(nullptr);
}

TEST(RoomServiceResolver, WithoutResolverOrWhenItFailsThereIsNoAddress) {
    engine::LogCapture log;
    SetRoomServiceResolver(nullptr);
    EXPECT_FALSE(ResolveRoomService());
    // Counted before a resolver is installed, so the one message belongs to the call with an empty
    // slot.
    EXPECT_EQ(log.Count("no room service is set up"), 1u);
    SetRoomServiceResolver([] { return std::optional<ServerAddress>{}; });
    EXPECT_FALSE(ResolveRoomService());
    SetRoomServiceResolver(nullptr);
}

} // namespace
