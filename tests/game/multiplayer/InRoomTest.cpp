/*
 * Plays a multiplayer level from the side of one player, Ann, while scripted clients act as the
 * others in her room. The fixture connects, creates the room, lets Bob join and then starts the
 * level's manager, which depends on the room being there. Tests act through Bob's or Carol's
 * client or through Ann's HUD, run frames so that messages travel, and then compare the game's
 * objects with what the clients recorded. Views, calls and events are the paths between the two
 * sides, and the own player appears some frames after the manager starts, so helpers wait for it.
 */
#include "LobbyFixture.h"

#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/ScrollTextList.h"
#include "game/multiplayer/Chat.h"
#include "game/multiplayer/ChatHandler.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkPlayer.h"
#include "game/multiplayer/NetworkUIHandler.h"
#include "game/multiplayer/PlayerListing.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

namespace online_test {
namespace {

namespace PlayerPrefs = engine::PlayerPrefs;
using engine::ContentPaths;
using game::online::NetworkGameManager;
using game::online::NetworkPlayer;
using game::online::NetworkUIHandler;

// The game's content with one more level made: levelName is a copy of
// level1 under its own name. Restores the content folder when done.
class ContentWithLevel {
public:
    // Builds a temporary content folder that links to the real one, so the real files stay
    // unchanged and just one scene is copied. The old root is remembered before anything is
    // changed.
    explicit ContentWithLevel(const std::string& levelName) : m_Previous(ContentPaths::Root()) {
        namespace fs = std::filesystem;
        m_Root = fs::temp_directory_path() / ("online-content-" + levelName);
        // Clears what an interrupted run may have left, because creating a link over an existing
        // name fails.
        fs::remove_all(m_Root);
        // The scenes folder must be a real directory; if it were a link, the added level would be
        // written into the real content.
        fs::create_directories(m_Root / "scenes");
        // A relative link target is resolved from the folder of the link, not from the working
        // directory, so the links need absolute paths.
        const fs::path real = fs::absolute(m_Previous);
        for (const auto& entry : fs::directory_iterator(real)) {
            // The scenes folder already exists here, and its files are linked one by one below.
            if (entry.path().filename() != "scenes") {
                fs::create_symlink(entry.path(), m_Root / entry.path().filename());
            }
        }
        for (const auto& entry : fs::directory_iterator(real / "scenes")) {
            fs::create_symlink(entry.path(), m_Root / "scenes" / entry.path().filename());
        }
        fs::copy_file(real / "scenes/level1.json", m_Root / "scenes" / (levelName + ".json"));
        // Switching comes last, so an exception while building leaves the game on its old content.
        ContentPaths::SetRoot(m_Root.string());
    }
    ~ContentWithLevel() {
        // The root goes back before the folder is deleted. The deletion removes the links
        // themselves and does not follow them into the real content.
        ContentPaths::SetRoot(m_Previous);
        std::filesystem::remove_all(m_Root);
    }

private:
    std::string m_Previous;
    std::filesystem::path m_Root;
};

// A peer's networked player whose stream the test writes.
struct PeerView : netservice::ViewObserver {
    // Writes position and then rotation, the order in which the receiving player reads them.
    // Incoming data is ignored, since the peer's pose is whatever the test assigned.
    void OnSerialize(netservice::NetStream& stream) override {
        if (stream.IsWriting()) {
            stream.Write(position);
            stream.Write(rotation);
        }
    }
    netservice::Vec3 position{0, 0, 0};
    netservice::Quat rotation{0, 0, 0, 1};
};

// The game in a room with one other player, the level's manager built in
// code around the real networked player template.
class InRoom : public LobbyFixture {
protected:
    void SetUp() override {
        BuildEntry();
        // Name and skin are stored before going online; the tests later look for Ann in chat lines
        // and for skin 1 on her player.
        PlayerPrefs::SetString("Nickname", "Ann");
        PlayerPrefs::SetInt("Skin", 1);
        logic->OpenMultiplayer();
        Frames(6);
        ASSERT_TRUE(Net().InLobby());
        lobby->CreateRoom();
        netservice::RoomOptions options;
        // Leaves room for Carol, who joins as the third player in some tests.
        options.maxPlayers = 4;
        ASSERT_TRUE(Net().CreateRoom("Room", options));
        Frames(4);
        ASSERT_TRUE(Net().InRoom());
        bob = &Other("Bob");
        bob->net->SetLocalProperties({{"skin", 2}});
        ASSERT_TRUE(bob->net->JoinRoom("Room"));
        Frames(4);
        ASSERT_TRUE(bob->net->InRoom());

        // The manager stays inactive until both players are in the room and the spawn point is
        // set, because activating it starts the creation of Ann's player.
        GameObject* level = Make("GameManager", nullptr, false);
        spawn = Make("Spawn");
        spawn->GetTransform()->SetPosition({3, 1, 2});
        manager = level->AddComponent<NetworkGameManager>();
        manager->spawnpoint = spawn->GetTransform();
        level->SetActive(true);
    }

    // The local player's own HUD, from the template, once the player exists.
    NetworkUIHandler* Hud() {
        // Waits up to 60 frames for both the own player and its HUD, since they appear some time
        // after the manager starts. If they do not, the result is null and the caller has to check
        // it.
        for (int i = 0; i < 60 && (manager->LocalPlayer() == nullptr ||
                                   NetworkUIHandler::Instance.Get() == nullptr);
             ++i) {
            Frames(1);
        }
        return NetworkUIHandler::Instance.Get();
    }
    game::online::ChatHandler* OwnChat() {
        // Called for its waiting alone; the own player may not exist before it returns.
        Hud();
        NetworkPlayer* own = manager->LocalPlayer();
        return own != nullptr ? own->GetComponent<game::online::ChatHandler>() : nullptr;
    }
    engine::ui::ScrollTextList* Log() {
        game::online::ChatHandler* chat = OwnChat();
        return chat != nullptr && chat->chat.Get() != nullptr ? chat->chat->textList.Get()
                                                              : nullptr;
    }
    static std::vector<std::string> Lines(const engine::ui::ScrollTextList* log) {
        std::vector<std::string> lines;
        // A null log yields an empty list, so a comparison then fails on its contents.
        for (size_t i = 0; log != nullptr && i < log->GetLineCount(); ++i) {
            lines.emplace_back(log->GetLine(i));
        }
        return lines;
    }
    game::online::ChatNotify& ChatNotify() {
        game::online::ChatHandler* chat = OwnChat();
        EXPECT_NE(chat, nullptr);
        EXPECT_NE(chat->notify.Get(), nullptr);
        return *chat->notify;
    }
    // Counts the chat lines a client has received, which are the events with code 0.
    static int ChatEvents(const nettest::TestClient& client) {
        int n = 0;
        for (const auto& event : client.events) {
            n += event.code == 0 ? 1 : 0;
        }
        return n;
    }

    // Bob's own player, as his game would make it.
    void BobJoinsTheLevel(int skin) {
        auto info = bob->net->Instantiate("network-player", {0, 0, 0}, {0, 0, 0, 1}, 0);
        ASSERT_TRUE(info.has_value());
        bobView = info->viewId;
        // From here on the stream for this view is filled from bobStream, so a test moves Bob by
        // assigning its fields.
        bob->net->RegisterView(bobView, &bobStream);
        // The buffered call is kept by the room, so a game that creates the copy later still
        // learns the skin.
        bob->net->Rpc(bobView, "SendSkin", netservice::RpcTarget::AllBuffered,
                      nlohmann::json::array({skin}));
        Frames(4);
    }

    nettest::TestClient* bob = nullptr;
    GameObject* spawn = nullptr;
    NetworkGameManager* manager = nullptr;
    PeerView bobStream;
    int bobView = 0;
};

TEST_F(InRoom, EachPlayerCreatesOnePlayerWhateverCreatePlayerArrives) {
    // Bob's game asks too: everyone receives both calls.
    bob->net->Rpc(NetworkGameManager::kManagerView, "CreatePlayer", netservice::RpcTarget::All);
    Frames(40);
    ASSERT_NE(manager->LocalPlayer(), nullptr);
    EXPECT_TRUE(manager->runOnce);
    // The count includes the own player, and Bob has not created his, so one is all there should
    // be.
    EXPECT_EQ(manager->CopyCount(), 1u);
    NetworkPlayer* own = manager->LocalPlayer();
    EXPECT_TRUE(own->IsMine());
    EXPECT_EQ(own->ShownSkin(), 1) << "the local \"skin\" property";
    const engine::Vector3 at = own->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.z, 2);
    // Bob's client sees the object and the kept skin call.
    EXPECT_EQ(bob->made.size(), 1u);
    bool sawSkin = false;
    for (const auto& call : bob->rpcs) {
        // The braces build the array [1], that is, a call with the single argument 1.
        sawSkin = sawSkin || (call.method == "SendSkin" && call.args == nlohmann::json({1}));
    }
    EXPECT_TRUE(sawSkin);
}

TEST_F(InRoom, ARemoteCopyIsABodyOnlyAndFollowsSmoothly) {
    BobJoinsTheLevel(2);
    NetworkPlayer* copy = manager->FindView(bobView);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsMine());
    GameObject* body = copy->GetGameObject();
    for (const auto& component : body->Components()) {
        const std::string_view name = component->GetTypeName();
        // A copy is moved by its stream, so the parts that would read local input, move the body
        // or act for the player have to be off.
        if (name == "PlayerInput" || name == "CharacterCapsule" || name == "CharacterMotor" ||
            name == "PlayerDamageReceiver" || name == "FootstepSystem" || name == "WeaponHandler") {
            EXPECT_FALSE(component->IsEnabled()) << name;
        }
    }
    for (engine::Transform* child : body->GetTransform()->Children()) {
        const std::string& name = child->GetGameObject()->GetName();
        // An active camera or HUD on a copy would compete with the local player's own.
        if (name == "FPCamera" || name == "HUD") {
            EXPECT_FALSE(child->GetGameObject()->ActiveSelf()) << name;
        }
    }
    EXPECT_EQ(copy->ShownSkin(), 2) << "the kept SendSkin";

    // Bob stands at x = 8: each frame the gap shrinks to three quarters.
    bobStream.position = {8, 0, 0};
    Frames(12); // at least one stream arrives
    ASSERT_FLOAT_EQ(copy->TargetPosition().x, 8);
    // The gap is measured on two neighbouring frames, so it does not matter when the stream
    // arrived. A gap of 8 would become 6 and then 4.5.
    const float before = 8 - copy->GetTransform()->GetPosition().x;
    Frames(1);
    const float after = 8 - copy->GetTransform()->GetPosition().x;
    EXPECT_NEAR(after, before * 0.75f, 1e-4f);
    EXPECT_GT(after, 0.0f) << "reached only asymptotically";

    // A quarter turn takes at least 0.18 s at 500 degrees a second.
    bobStream.rotation = {0, std::sin(0.785398f), 0, std::cos(0.785398f)};
    int frames = 0;
    for (; frames < 120; ++frames) {
        Frames(1);
        const engine::Quaternion now = copy->GetTransform()->GetRotation();
        // The second condition waits for the new target. Until the stream arrives, the copy
        // already matches the old target and the angle alone would end the loop at once.
        if (engine::Quaternion::Angle(now, copy->TargetRotation()) < 0.01f &&
            copy->TargetRotation().y > 0.5f) {
            break;
        }
    }
    // 90 degrees at 500 a second take 0.18 s, or 10.8 frames, so the counter must reach at least
    // 11. The small tolerance is for rounding.
    EXPECT_GE(frames * kFrame, 0.18 - 1e-6);

    // Not-a-number positions are dropped.
    const engine::Vector3 held = copy->TargetPosition();
    // If one such value got into the smoothing, each later position would be computed from it and
    // the copy could not recover.
    bobStream.position = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    Frames(12);
    EXPECT_FLOAT_EQ(copy->TargetPosition().x, held.x);
    EXPECT_TRUE(std::isfinite(copy->GetTransform()->GetPosition().x));
}

TEST_F(InRoom, ASkinWithoutAModelShowsTheDefault) {
    // No model has the number 99, so the copy falls back to skin 0.
    BobJoinsTheLevel(99);
    NetworkPlayer* copy = manager->FindView(bobView);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ShownSkin(), 0);
    // A text where a number is expected has to be ignored without disturbing the skin already
    // shown.
    bob->net->Rpc(bobView, "SendSkin", netservice::RpcTarget::All, nlohmann::json({"x"}));
    Frames(4);
    EXPECT_EQ(copy->ShownSkin(), 0);
}

TEST_F(InRoom, ChatLinesShowOnceWithoutMarkup) {
    BobJoinsTheLevel(0);
    engine::ui::ScrollTextList* log = Log();
    ASSERT_NE(log, nullptr);
    // The chat box was never opened: the line still reaches the log.
    bob->net->RaiseEvent(0, nlohmann::json::array({"Bob: <color=red>hi</color>"}), true,
                         netservice::ReceiverGroup::Others);
    // The content is a number rather than a text, so it must add no line; the check below still
    // finds just one.
    bob->net->RaiseEvent(0, nlohmann::json::array({42}), true, netservice::ReceiverGroup::Others);
    Frames(4);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"Bob: hi"})
        << "one line, though two handlers hear it";

    ChatNotify().OpenHideChat(); // the input starts with the box
    Frames(1);
    // An empty message is sent as well, with the name in front, so both sides get "Ann: ".
    OwnChat()->chat->Submit("");
    Frames(4);
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"Bob: hi", "Ann: "}));
    ASSERT_FALSE(bob->events.empty());
    EXPECT_EQ(bob->events.back().content, nlohmann::json::array({"Ann: "}));
}

TEST_F(InRoom, ALineTintsTheClosedChatButtonCyanAndClosingTheBoxWhite) {
    // The result is not needed; the call waits until the player and its chat widgets exist.
    Hud();
    game::online::ChatNotify& notify = ChatNotify();
    auto* image = notify.chatButton->GetComponent<engine::ui::Image>();
    ASSERT_NE(image, nullptr);
    // Reads the image anew on each call, so the same helper serves before and after the box is
    // toggled.
    const auto tint = [&] {
        const engine::Color c = image->GetColor();
        return std::array<float, 4>{c.r, c.g, c.b, c.a};
    };
    ASSERT_FALSE(notify.chatBox->ActiveSelf());
    bob->net->RaiseEvent(0, nlohmann::json::array({"Bob: look"}), true,
                         netservice::ReceiverGroup::Others);
    Frames(4);
    EXPECT_EQ(tint(), (std::array<float, 4>{0, 1, 1, 1}));
    // One method toggles both ways: opening hides the button behind the box, closing brings it
    // back and clears the tint.
    notify.OpenHideChat();
    EXPECT_TRUE(notify.chatBox->ActiveSelf());
    EXPECT_FALSE(notify.chatButton->ActiveSelf());
    notify.OpenHideChat();
    EXPECT_FALSE(notify.chatBox->ActiveSelf());
    EXPECT_TRUE(notify.chatButton->ActiveSelf());
    EXPECT_EQ(tint(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(InRoom, WithThreePlayersEachSeesALineOnce) {
    BobJoinsTheLevel(0);
    nettest::TestClient& carol = Other("Carol");
    ASSERT_TRUE(carol.net->JoinRoom("Room"));
    Frames(4);
    ASSERT_TRUE(carol.net->InRoom());
    ASSERT_TRUE(carol.net->Instantiate("network-player", {1, 0, 0}, {0, 0, 0, 1}, 0));
    Frames(4);
    // Each of the three player objects carries a chat handler, so without a guard against repeats
    // a line would be logged three times.
    ASSERT_EQ(manager->CopyCount(), 3u) << "three handlers hear every line";
    engine::ui::ScrollTextList* log = Log();
    ASSERT_NE(log, nullptr);

    ChatNotify().OpenHideChat();
    Frames(1);
    // Ann's own line enters her log through Submit, ahead of Bob's, which has to travel first.
    OwnChat()->chat->Submit("hello");
    bob->net->RaiseEvent(0, nlohmann::json::array({"Bob: hey"}), true,
                         netservice::ReceiverGroup::Others);
    Frames(6);
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"Ann: hello", "Bob: hey"}));
    // Events sent to Others skip the sender. Bob therefore receives Ann's line alone, while Carol
    // receives both.
    EXPECT_EQ(ChatEvents(*bob), 1) << "Ann's line; not his own";
    EXPECT_EQ(ChatEvents(carol), 2);
}

TEST_F(InRoom, AJoinThenALeaveWithinThreeSecondsShowBothAndTheFirstHidesTheLabel) {
    NetworkUIHandler* hud = Hud();
    ASSERT_NE(hud, nullptr);
    engine::ui::Text* label = hud->nicknameText.Get();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(hud->PlayerEntryCount(), 2u);

    // The tag in the name checks that both the notice and the player list strip markup.
    nettest::TestClient& carol = Other("Carol<b>");
    ASSERT_TRUE(carol.net->JoinRoom("Room"));
    int frame = 0;
    // The join takes some frames to arrive. Stopping at the first frame with the label visible
    // fixes the starting point for the timing below.
    for (; frame < 30 && !label->IsEnabled(); ++frame) {
        Frames(1);
    }
    EXPECT_EQ(label->GetText(), "Carol Connected") << "a name, never markup";
    ASSERT_EQ(hud->PlayerEntryCount(), 3u);
    EXPECT_EQ(hud->PlayerEntry(0)->_playerName->GetText(), "Ann");
    EXPECT_EQ(hud->PlayerEntry(2)->_playerName->GetText(), "Carol");

    Frames(60); // a second later she is gone again
    ASSERT_TRUE(carol.net->LeaveRoom());
    // Counts frames since the first notice appeared, beginning with the 60 just run, and goes on
    // while the leave is on its way.
    int shown = 60;
    for (; shown < 120 && label->GetText() != "Carol Disconnected"; ++shown) {
        Frames(1);
    }
    EXPECT_EQ(label->GetText(), "Carol Disconnected");
    EXPECT_TRUE(label->IsEnabled());
    EXPECT_EQ(hud->PlayerEntryCount(), 2u);
    // The first notice's three seconds end the label for both.
    Frames(180 - shown - 2);
    // The frames so far add up to 178 of the 180 that make three seconds. Four more carry the test
    // past the end, two frames of slack on either side.
    EXPECT_TRUE(label->IsEnabled());
    Frames(4);
    // The second notice came about a second after the first, so with three seconds of its own the
    // label would still be visible.
    EXPECT_FALSE(label->IsEnabled());
}

TEST_F(InRoom, SkyscrapperLoadsRoofs2ForAllAndTheRoomLeavesTheLobby) {
    // Gives the target level a scene file for this test, since a level without one is refused.
    ContentWithLevel content("Roofs_2");
    BobJoinsTheLevel(0);
    nettest::TestClient& carol = Other("Carol"); // in the lobby
    Frames(10);
    // Carol must see the room first; otherwise its absence later would not show that the level
    // change took it off the list.
    ASSERT_NE(carol.ListedRoom("Room"), nullptr);
    NetworkUIHandler* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->ChangeMap->ActiveSelf()) << "the master has the level change";
    // The list holds captions, not scene names: Skyscrapper stands for the scene Roofs_2.
    hud->popupList->SetValue("Skyscrapper");
    hud->LoadNextLevel();
    Frames(6);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "Roofs_2");
    ASSERT_FALSE(bob->loads.empty());
    // The recorded load can hold more than one type, and this access throws unless it is a name.
    EXPECT_EQ(std::get<std::string>(bob->loads.back()), "Roofs_2");
    EXPECT_EQ(carol.ListedRoom("Room"), nullptr) << "a room that moved on is not offered";

    // The new level makes a new own player, and chat lines still show once.
    NetworkGameManager* next = nullptr;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Looked up again each frame because the old manager goes away with its scene; the
        // fixture's manager pointer must not be used after the load.
        next = NetworkGameManager::Instance.Get();
        if (next != nullptr && next->LocalPlayer() != nullptr) {
            break;
        }
    }
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->LocalPlayer(), nullptr);
    Frames(2);
    // Taken from the new player directly, because OwnChat goes through the fixture's pointer to
    // the old manager.
    auto* chat = next->LocalPlayer()->GetComponent<game::online::ChatHandler>();
    ASSERT_NE(chat->chat.Get(), nullptr);
    bob->net->RaiseEvent(0, nlohmann::json::array({"Bob: still here"}), true,
                         netservice::ReceiverGroup::Others);
    Frames(4);
    EXPECT_EQ(Lines(chat->chat->textList.Get()), std::vector<std::string>{"Bob: still here"});
}

TEST_F(InRoom, ALevelNotMadeYetIsNotOfferedToTheRoom) {
    // The name is in the build list but has no file, so a check of the list alone would let it
    // through.
    UseBuildList({"menu", "intro", "level1", "NotMadeYet"}); // no scene file for it
    NetworkUIHandler* hud = Hud();
    ASSERT_NE(hud, nullptr);
    hud->loadlevel = "NotMadeYet";
    hud->popupList->SetValue("no such caption"); // keeps loadlevel
    hud->LoadNextLevel();
    Frames(6);
    // Checking for an empty list first keeps back() from being called on it.
    EXPECT_TRUE(bob->loads.empty() || std::get<std::string>(bob->loads.back()) != "NotMadeYet");
    EXPECT_EQ(hud->nicknameText->GetText(), NetworkUIHandler::kLevelNotReady);
    EXPECT_FALSE(hud->LoadScreen->ActiveSelf());
    // The refusal has to come before the room is hidden, or players in the lobby would lose sight
    // of a room that has not moved on.
    EXPECT_TRUE(Net().CurrentRoom().visible);
    EXPECT_EQ(NetworkGameManager::Instance.Get(), manager) << "the level stays";
}

TEST_F(InRoom, LeavingEndsInTheMenu) {
    // Leaving loads the menu scene, so the content's build list has to be in place beforehand.
    engine::SceneManager::LoadBuildList();
    // Gives the own player time to appear, so that leaving happens from a running level.
    Frames(40);
    manager->LeaveRoom();
    Frames(4);
    EXPECT_FALSE(Net().InRoom());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "menu");
}

TEST_F(InRoom, ALostConnectionReturnsToTheMenuWithANoticeAndCanConnectAgain) {
    engine::SceneManager::LoadBuildList();
    Frames(40);
    // Breaks the connection from below, without LeaveRoom, so the game has to notice the loss and
    // go back by itself.
    link->SimulateTimeout();
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "menu");
    EXPECT_FALSE(Net().IsConnected());
    // The menu's panel took the notice and shows it.
    auto* notice = engine::GameObject::Find("/Menu/Online/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponent<engine::ui::Text>()->GetText(),
              "The connection to the room was lost.");
    // Taking the notice empties it. The menu has already done so, and a later visit to the menu
    // would not show it again.
    EXPECT_TRUE(game::online::NetworkSession::TakeNotice().empty());
    // The panel of the new menu connects again.
    auto* network = engine::GameObject::Find("/Menu/Network");
    ASSERT_NE(network, nullptr);
    network->GetComponent<game::online::NetworkMenuLogic>()->OpenMultiplayer();
    // Connecting and entering the lobby takes several frames, as it does in the fixture's setup.
    Frames(8);
    EXPECT_TRUE(Net().InLobby());
}

} // namespace
} // namespace online_test
