/*
 * Checks which address the game uses for its room server. A configured HOST:PORT comes back from
 * Resolve as given, and without one an embedded server is started on loopback. The endpoint is
 * reached through static calls, so its state outlives a test; that is why each test calls Reset
 * both first and last.
 */
#include "server/RoomServiceEndpoint.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using server::RoomServiceEndpoint;

TEST(RoomServiceEndpoint, ConfiguredAddressWinsAndStartsNothing) {
    RoomServiceEndpoint::Reset();
    ASSERT_TRUE(RoomServiceEndpoint::Configure("10.1.2.3:27960"));
    const auto address = RoomServiceEndpoint::Resolve();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, "10.1.2.3");
    EXPECT_EQ(address->port, 27960);
    EXPECT_FALSE(RoomServiceEndpoint::EmbeddedRunning());
    RoomServiceEndpoint::Reset();
}

TEST(RoomServiceEndpoint, MalformedAddressIsRefusedAndChangesNothing) {
    RoomServiceEndpoint::Reset();
    engine::LogCapture log;
    ASSERT_TRUE(RoomServiceEndpoint::Configure("127.0.0.1:4000"));
    EXPECT_FALSE(RoomServiceEndpoint::Configure("127.0.0.1"));
    EXPECT_FALSE(RoomServiceEndpoint::Configure("host:70000"));
    // Both refusals must be logged: the first address has no port, and 70000 is above 65535.
    EXPECT_EQ(log.Count("--server wants HOST:PORT"), 2u);
    EXPECT_EQ(RoomServiceEndpoint::Resolve()->port, 4000);
    RoomServiceEndpoint::Reset();
}

TEST(RoomServiceEndpoint, WithoutConfigurationTheGameStartsItsOwnServerOnce) {
    RoomServiceEndpoint::Reset();
    const auto first = RoomServiceEndpoint::Resolve();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->host, "127.0.0.1");
    // The port is picked at run time, so only zero can be ruled out.
    EXPECT_NE(first->port, 0);
    EXPECT_TRUE(RoomServiceEndpoint::EmbeddedRunning());
    const auto again = RoomServiceEndpoint::Resolve();
    EXPECT_EQ(again->port, first->port) << "one embedded server per run";
    RoomServiceEndpoint::Reset();
    EXPECT_FALSE(RoomServiceEndpoint::EmbeddedRunning());
}

} // namespace
