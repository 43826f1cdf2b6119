/*
 * Tests that the message structs of netservice::wire and the readers on the other side agree on
 * keys, kinds and value forms. The round-trip test takes each row from struct to JSON to bytes,
 * through DecodeMessage with the row's sender, back into a struct and once more into JSON, which
 * must equal the first. Rpc and RaiseEvent take a different route: their bytes go to
 * ReadRelayMessage, and the fields it fills are compared with a hand-made RelayMessage.
 */
#include "netservice/WireMessages.h"

#include "netservice/RelayMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace wire = netservice::wire;
using netservice::MessageKind;
using netservice::Sender;
using nlohmann::json;

// Decodes a body into the kind's struct and encodes it again.
template <typename T> std::function<json(const json&)> Again() {
    // Fits structs whose one-argument Encode already writes the right kind. T is fixed here, while
    // the returned function has the same type for all T, which lets different messages share one
    // table.
    return [](const json& body) { return wire::Encode(wire::Decode<T>(body)); };
}

// again turns the decoded body back into a full message, kind included, so that the result can be
// compared with message directly.
struct RoundTrip {
    const char* name;
    json message;
    Sender from;
    std::function<json(const json&)> again;
};

netservice::RoomInfo SomeRoom() {
    netservice::RoomInfo room;
    room.name = "Office";
    room.visible = false;
    room.playerCount = 2;
    room.maxPlayers = 4;
    room.properties = {{"map", "roof"}, {"Password", "*"}};
    return room;
}

// Derives name and property from the actor, so players in one message differ: actor 2 gives
// runner2 with skin 2, and a mixed-up order or entry would show.
netservice::NetPlayer SomePlayer(int actor) {
    netservice::NetPlayer player;
    player.actorNumber = actor;
    player.nickName = "runner" + std::to_string(actor);
    player.properties = {{"skin", actor}};
    return player;
}

// Every kind with fields, written by the encoder, passes the decoder's
// checks for its sender and reads back into the same message: a key spelled
// differently on one side, or a field the decoder refuses, fails its row.
TEST(WireMessages, EveryKindSurvivesTheDecoderAndReadsBackTheSame) {
    netservice::RoomOptions options;
    options.maxPlayers = 6;
    options.open = false;
    options.customProperties = {{"Password", "pw"}, {"map", "roof"}};
    options.lobbyProperties = {"map"};
    wire::Joined joined{SomeRoom(), 2, 1, {SomePlayer(1), SomePlayer(2)}, "Roof", 2000};
    // A copy that differs just in its empty scene, to cover the optional field both present and
    // absent.
    wire::Joined joinedNoScene = joined;
    joinedNoScene.scene.reset();
    netservice::InstantiateInfo made;
    made.viewId = 2001;
    made.ownerActor = 2;
    made.templateName = "runner";
    // These fractions and the ones in rotation have exact binary forms, so converting between
    // float and JSON's double changes nothing and the final comparison can be exact.
    made.position = {1.5f, -2, 3};
    made.rotation = {0, 0.5f, 0, 0.75f};
    made.group = 3;
    made.data = json::array({1, "x"});
    netservice::RpcCall call{7, "Jump", json::array({1, 2.5}), 3};

    // Structs used for more than one kind, or encoded by a function of another name, need their
    // own lambda instead of Again. LoadLevel, for example, serves both the client's LoadLevel and
    // the server's LevelLoaded, and the second encode has to be given LevelLoaded again or the
    // comparison fails on the kind.
    const RoundTrip rows[] = {
        {"Hello", wire::Encode(wire::Hello{1, "1.0", "eu", "ann"}), Sender::Client,
         Again<wire::Hello>()},
        {"SetNickname", wire::Encode(wire::SetNickname{"bo"}), Sender::Client,
         Again<wire::SetNickname>()},
        {"SetPlayerProperties", wire::Encode(wire::SetPlayerProperties{{{"a", 1}}, true}),
         Sender::Client, Again<wire::SetPlayerProperties>()},
        {"CreateRoom", wire::Encode(wire::CreateRoom{"Office", options}), Sender::Client,
         Again<wire::CreateRoom>()},
        {"JoinRoom with password", wire::Encode(wire::JoinRoom{"Office", "pw"}), Sender::Client,
         Again<wire::JoinRoom>()},
        {"JoinRoom without", wire::Encode(wire::JoinRoom{"Office", ""}), Sender::Client,
         Again<wire::JoinRoom>()},
        {"SetRoomFlags one flag", wire::Encode(wire::SetRoomFlags{std::nullopt, false}),
         Sender::Client, Again<wire::SetRoomFlags>()},
        {"LoadLevel by name", wire::Encode(wire::LoadLevel{"Roof"}), Sender::Client,
         Again<wire::LoadLevel>()},
        {"LoadLevel by index", wire::Encode(wire::LoadLevel{3}), Sender::Client,
         Again<wire::LoadLevel>()},
        {"Instantiate", wire::Encode(made), Sender::Client,
         [](const json& body) { return wire::Encode(wire::Decode<netservice::InstantiateInfo>(body)); }},
        {"Welcome", wire::Encode(wire::Welcome{"eu"}), Sender::Server, Again<wire::Welcome>()},
        {"Refused",
         wire::Encode(wire::Refused{netservice::RefuseReason::UnknownRegion, "unknown region"}),
         Sender::Server, Again<wire::Refused>()},
        {"RoomList", wire::Encode(wire::RoomList{{SomeRoom(), SomeRoom()}, {"Gone"}, true}),
         Sender::Server,
         Again<wire::RoomList>()},
        {"JoinFailed", wire::Encode(wire::JoinFailed{netservice::JoinError::Full, "full"}),
         Sender::Server, Again<wire::JoinFailed>()},
        {"Joined", wire::Encode(joined), Sender::Server, Again<wire::Joined>()},
        {"Joined before a level", wire::Encode(joinedNoScene), Sender::Server,
         Again<wire::Joined>()},
        {"PlayerEntered", wire::EncodePlayerEntered(SomePlayer(4)), Sender::Server,
         [](const json& body) {
             return wire::EncodePlayerEntered(wire::Decode<netservice::NetPlayer>(body));
         }},
        {"PlayerLeft", wire::Encode(wire::ActorMessage{4}, MessageKind::PlayerLeft),
         Sender::Server,
         [](const json& body) {
             return wire::Encode(wire::Decode<wire::ActorMessage>(body), MessageKind::PlayerLeft);
         }},
        {"PlayerProperties", wire::Encode(wire::PlayerProperties{4, {{"skin", 2}}}),
         Sender::Server, Again<wire::PlayerProperties>()},
        {"RoomFlags", wire::Encode(wire::RoomFlags{false, true}), Sender::Server,
         Again<wire::RoomFlags>()},
        {"LevelLoaded", wire::Encode(wire::LoadLevel{"Roof"}, MessageKind::LevelLoaded),
         Sender::Server,
         [](const json& body) {
             return wire::Encode(wire::Decode<wire::LoadLevel>(body), MessageKind::LevelLoaded);
         }},
        {"RpcCall", wire::Encode(call), Sender::Server, Again<netservice::RpcCall>()},
        {"Instantiated", wire::Encode(made, MessageKind::Instantiated), Sender::Server,
         [](const json& body) {
             return wire::Encode(wire::Decode<netservice::InstantiateInfo>(body),
                                 MessageKind::Instantiated);
         }},
        {"Destroyed", wire::Encode(wire::Destroyed{{2001, 2002}}), Sender::Server,
         Again<wire::Destroyed>()},
    };
    for (const RoundTrip& row : rows) {
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(row.message, bytes);
        const auto decoded = netservice::DecodeMessage(bytes, row.from);
        // Stops the test at the first refused row, because the next line reads the body of the
        // decoded message.
        ASSERT_TRUE(decoded) << row.name << ": refused by the decoder";
        // Comparing JSON with JSON needs no equality operator on the structs and covers the kind
        // as well as the fields.
        EXPECT_EQ(row.again(decoded->body), row.message) << row.name;
    }
}

// The client's calls and events go through the server's byte reader, not
// the decoder: what the encoder writes must be what that reader finds.
TEST(WireMessages, CallsAndEventsReadOnTheRelayPath) {
    struct Row {
        const char* name;
        json message;
        netservice::RelayMessage expected;
    };
    // Fields not set here keep RelayMessage's defaults and are compared too: for the Rpc row,
    // code, receivers and reliable must match those of a fresh object.
    netservice::RelayMessage rpc;
    rpc.kind = MessageKind::Rpc;
    rpc.view = 1001;
    // RelayMessage holds the target and the receivers as plain integers, so the enum values are
    // converted for the comparison.
    rpc.target = static_cast<int64_t>(netservice::RpcTarget::AllBuffered);
    netservice::RelayMessage event;
    event.kind = MessageKind::RaiseEvent;
    event.code = 9;
    event.reliable = false;
    event.receivers = static_cast<int64_t>(netservice::ReceiverGroup::MasterClient);
    const Row rows[] = {
        {"Rpc",
         wire::Encode(
             wire::Rpc{1001, "Jump", netservice::RpcTarget::AllBuffered, json::array({1})}),
         rpc},
        {"RaiseEvent",
         wire::Encode(
             wire::RaiseEvent{9, {{"x", 1}}, false, netservice::ReceiverGroup::MasterClient}),
         event},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> bytes;
        netservice::EncodeMessage(row.message, bytes);
        // A new object per row, so that nothing read from the Rpc row can stand in for a field
        // missing from the event.
        netservice::RelayMessage read;
        ASSERT_EQ(netservice::ReadRelayMessage(bytes, read), netservice::RelayRead::Relay)
            << row.name;
        EXPECT_EQ(read.kind, row.expected.kind) << row.name;
        EXPECT_EQ(read.view, row.expected.view) << row.name;
        EXPECT_EQ(read.target, row.expected.target) << row.name;
        EXPECT_EQ(read.code, row.expected.code) << row.name;
        EXPECT_EQ(read.receivers, row.expected.receivers) << row.name;
        EXPECT_EQ(read.reliable, row.expected.reliable) << row.name;
    }
}

} // namespace
