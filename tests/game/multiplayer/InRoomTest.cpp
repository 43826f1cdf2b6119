#include "LobbyFixture.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/ScrollTextList.h"
#include "game/multiplayer/Chat.h"
#include "game/multiplayer/ChatHandler.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkPlayer.h"

#include <cmath>
#include <limits>

namespace online_test {
namespace {

namespace PlayerPrefs = engine::PlayerPrefs;
using game::online::NetworkGameManager;
using game::online::NetworkPlayer;

// A peer's networked player whose stream the test writes.
struct PeerView : netservice::ViewObserver {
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
        PlayerPrefs::SetString("Nickname", "Ann");
        PlayerPrefs::SetInt("Skin", 1);
        logic->OpenMultiplayer();
        Frames(6);
        ASSERT_TRUE(Net().InLobby());
        lobby->CreateRoom();
        netservice::RoomOptions options;
        options.maxPlayers = 4;
        ASSERT_TRUE(Net().CreateRoom("Room", options));
        Frames(4);
        ASSERT_TRUE(Net().InRoom());
        bob = &Other("Bob");
        bob->net->SetLocalProperties({{"skin", 2}});
        ASSERT_TRUE(bob->net->JoinRoom("Room"));
        Frames(4);
        ASSERT_TRUE(bob->net->InRoom());

        GameObject* level = Make("GameManager", nullptr, false);
        spawn = Make("Spawn");
        spawn->GetTransform()->SetPosition({3, 1, 2});
        manager = level->AddComponent<NetworkGameManager>();
        manager->spawnpoint = spawn->GetTransform();
        GameObject* hud = Make("ChatHud");
        log = Make("Log", hud)->AddComponent<engine::ui::ScrollTextList>();
        GameObject* inputObject = Make("Input", hud, false);
        inputObject->AddComponent<engine::ui::InputField>();
        chatInput = inputObject->AddComponent<game::online::ChatInput>();
        chatInput->textList = log;
        inputObject->SetActive(true);
        level->SetActive(true);
    }

    // Bob's own player, as his game would make it.
    void BobJoinsTheLevel(int skin) {
        auto info = bob->net->Instantiate("network-player", {0, 0, 0}, {0, 0, 0, 1}, 0);
        ASSERT_TRUE(info.has_value());
        bobView = info->viewId;
        bob->net->RegisterView(bobView, &bobStream);
        bob->net->Rpc(bobView, "SendSkin", netservice::RpcTarget::AllBuffered,
                      nlohmann::json::array({skin}));
        Frames(4);
    }

    nettest::TestClient* bob = nullptr;
    GameObject* spawn = nullptr;
    NetworkGameManager* manager = nullptr;
    engine::ui::ScrollTextList* log = nullptr;
    game::online::ChatInput* chatInput = nullptr;
    PeerView bobStream;
    int bobView = 0;
};

TEST_F(InRoom, EachPlayerCreatesOnePlayerWhateverCreatePlayerArrives) {
    // Bob's game asks too: everyone receives both calls.
    bob->net->Rpc(NetworkGameManager::kManagerView, "CreatePlayer", netservice::RpcTarget::All);
    Frames(40);
    ASSERT_NE(manager->LocalPlayer(), nullptr);
    EXPECT_TRUE(manager->runOnce);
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
        if (name == "PlayerInput" || name == "CharacterCapsule" || name == "CharacterMotor" ||
            name == "PlayerDamageReceiver" || name == "FootstepSystem" || name == "WeaponHandler") {
            EXPECT_FALSE(component->IsEnabled()) << name;
        }
    }
    for (engine::Transform* child : body->GetTransform()->Children()) {
        const std::string& name = child->GetGameObject()->GetName();
        if (name == "FPCamera" || name == "HUD") {
            EXPECT_FALSE(child->GetGameObject()->ActiveSelf()) << name;
        }
    }
    EXPECT_EQ(copy->ShownSkin(), 2) << "the kept SendSkin";

    // Bob stands at x = 8: each frame the gap shrinks to three quarters.
    bobStream.position = {8, 0, 0};
    Frames(12); // at least one stream arrives
    ASSERT_FLOAT_EQ(copy->TargetPosition().x, 8);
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
        if (engine::Quaternion::Angle(now, copy->TargetRotation()) < 0.01f &&
            copy->TargetRotation().y > 0.5f) {
            break;
        }
    }
    EXPECT_GE(frames * kFrame, 0.18 - 1e-6);

    // Not-a-number positions are dropped.
    const engine::Vector3 held = copy->TargetPosition();
    bobStream.position = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    Frames(12);
    EXPECT_FLOAT_EQ(copy->TargetPosition().x, held.x);
    EXPECT_TRUE(std::isfinite(copy->GetTransform()->GetPosition().x));
}

TEST_F(InRoom, ASkinWithoutAModelShowsTheDefault) {
    BobJoinsTheLevel(99);
    NetworkPlayer* copy = manager->FindView(bobView);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ShownSkin(), 0);
    bob->net->Rpc(bobView, "SendSkin", netservice::RpcTarget::All, nlohmann::json({"x"}));
    Frames(4);
    EXPECT_EQ(copy->ShownSkin(), 0);
}

TEST_F(InRoom, ChatLinesShowOnceWithoutMarkup) {
    BobJoinsTheLevel(0);
    Frames(40); // the local player exists
    ASSERT_NE(manager->LocalPlayer(), nullptr);
    bob->net->RaiseEvent(0, nlohmann::json::array({"Bob: <color=red>hi</color>"}), true,
                         netservice::ReceiverGroup::Others);
    bob->net->RaiseEvent(0, nlohmann::json::array({42}), true, netservice::ReceiverGroup::Others);
    Frames(4);
    ASSERT_EQ(log->GetLineCount(), 1u) << "one line, though two handlers hear it";
    EXPECT_EQ(log->GetLine(0), "Bob: hi");

    chatInput->Submit("");
    Frames(4);
    ASSERT_EQ(log->GetLineCount(), 2u);
    EXPECT_EQ(log->GetLine(1), "Ann: ");
    ASSERT_FALSE(bob->events.empty());
    EXPECT_EQ(bob->events.back().content, nlohmann::json::array({"Ann: "}));
}

TEST_F(InRoom, LeavingEndsInTheMenu) {
    engine::SceneManager::LoadBuildList();
    Frames(40);
    manager->LeaveRoom();
    Frames(4);
    EXPECT_FALSE(Net().InRoom());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "menu");
}

TEST_F(InRoom, ALostConnectionReturnsToTheMenuWithANoticeAndCanConnectAgain) {
    engine::SceneManager::LoadBuildList();
    Frames(40);
    link->SimulateTimeout();
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "menu");
    EXPECT_FALSE(Net().IsConnected());
    // The menu's panel took the notice and shows it.
    auto* notice = engine::GameObject::Find("/Menu/Online/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponent<engine::ui::Text>()->GetText(),
              "The connection to the room was lost.");
    EXPECT_TRUE(game::online::NetworkSession::TakeNotice().empty());
    // The panel of the new menu connects again.
    auto* network = engine::GameObject::Find("/Menu/Network");
    ASSERT_NE(network, nullptr);
    network->GetComponent<game::online::NetworkMenuLogic>()->OpenMultiplayer();
    Frames(8);
    EXPECT_TRUE(Net().InLobby());
}

} // namespace
} // namespace online_test
