/*
 * Exercises the lobby feed by replaying its pages on a small model of a client. Update is given
 * the full listing each time and writes pages holding just the differences from the listing before
 * it, while FullList writes the whole current state for a newcomer. Member sends each page through
 * the real encoder and decoder and applies it to a name-to-players map, which the tests compare
 * with the listing. The tests empty the page vector before each further call, so that a Member
 * reads the new pages alone.
 */
#include "server/LobbyFeed.h"

#include "netservice/Message.h"
#include "netservice/WireMessages.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using netservice::RoomInfo;
using nlohmann::json;

RoomInfo Room(const std::string& name, int players, size_t propertyBytes = 10) {
    RoomInfo info;
    info.name = name;
    info.playerCount = players;
    info.maxPlayers = 8;
    info.properties = {{"Map", std::string(propertyBytes, 'm')}};
    return info;
}

// What a member holds after reading pages, as the client applies them.
struct Member {
    std::map<std::string, int> rooms; // name -> players
    size_t pages = 0;
    // The order within a page matters: a reset empties the map first, then gone names are erased,
    // then rooms are added or overwritten. ASSERT_TRUE leaves Read only, so after a refused page
    // the calling test carries on with a partly filled map.
    void Read(const std::vector<netservice::wire::RoomList>& out) {
        for (const auto& page : out) {
            std::vector<uint8_t> bytes;
            netservice::EncodeMessage(netservice::wire::Encode(page), bytes);
            auto decoded = netservice::DecodeMessage(bytes, netservice::Sender::Server);
            ASSERT_TRUE(decoded) << "a page the client refuses: " << bytes.size() << " bytes";
            const json& body = decoded->body;
            if (body.value("reset", false)) {
                rooms.clear();
            }
            for (const json& name : body.value("gone", json::array())) {
                rooms.erase(name.get<std::string>());
            }
            for (const json& entry : body["rooms"]) {
                rooms[entry["name"].get<std::string>()] = entry["n"].get<int>();
            }
            ++pages;
        }
    }
};

TEST(LobbyFeed, TellsOnlyWhatChangedAndANewcomerAllOfIt) {
    server::LobbyFeed feed;
    Member old;
    std::vector<RoomInfo> listing = {Room("a", 1), Room("b", 2), Room("c", 3)};
    std::vector<netservice::wire::RoomList> out;
    feed.Update(listing, out);
    old.Read(out);
    EXPECT_EQ(old.rooms, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}}));

    // b changes, c goes, d arrives; a stays as it was and is not sent.
    listing = {Room("a", 1), Room("b", 4), Room("d", 1)};
    out.clear();
    feed.Update(listing, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rooms.size(), 2u);
    EXPECT_EQ(out[0].gone, std::vector<std::string>{"c"});
    old.Read(out);

    Member newcomer;
    out.clear();
    feed.FullList(out);
    newcomer.Read(out);
    EXPECT_EQ(newcomer.rooms, old.rooms);
    EXPECT_EQ(newcomer.rooms, (std::map<std::string, int>{{"a", 1}, {"b", 4}, {"d", 1}}));

    out.clear();
    feed.Update(listing, out);
    EXPECT_TRUE(out.empty()) << "nothing changed, nothing sent";
}

TEST(LobbyFeed, LargeListsGoInPagesTheClientReads) {
    server::LobbyFeed feed;
    std::vector<RoomInfo> listing;
    for (int i = 0; i < 300; ++i) {
        listing.push_back(Room("room" + std::to_string(i), 1, 900));
    }
    std::vector<netservice::wire::RoomList> out;
    feed.Update(listing, out);
    Member member;
    member.Read(out);
    EXPECT_EQ(member.rooms.size(), 300u);
    // 300 rooms at 64 a page make four full pages, 256 rooms, and a fifth with the remaining 44.
    EXPECT_EQ(member.pages, 5u) << "64 rooms a page";

    // Everything goes at once: removals are paged too.
    listing.clear();
    out.clear();
    feed.Update(listing, out);
    member.Read(out);
    EXPECT_TRUE(member.rooms.empty());
    EXPECT_EQ(out.size(), 5u);

    Member newcomer;
    out.clear();
    feed.FullList(out);
    ASSERT_EQ(out.size(), 1u) << "an empty lobby is still one page";
    // A planted room that the server never listed: the page carries no rooms to overwrite it, so
    // the map can end up empty only if the page itself clears it.
    newcomer.rooms["stale"] = 1;
    newcomer.Read(out);
    EXPECT_TRUE(newcomer.rooms.empty()) << "the first page resets";
}

} // namespace
