/*
 * Runs the game's multiplayer client against a room server living in the same process, so tests
 * need no outside network. The constructor points the process-wide scene, preference and session
 * services at objects the fixture owns, and the destructor detaches them again. Tests usually
 * build the entry objects, start the logic, then call Frames() to move simulated time on and let
 * messages travel. Nothing arrives between those calls, so results of a network request are
 * checked after enough frames have run.
 */
#pragma once

#include "app/run/TypeRegistration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/LobbyNetwork.h"
#include "game/multiplayer/NetworkMenuLogic.h"
#include "game/multiplayer/NetworkSession.h"
#include "netservice/ClientHarness.h"
#include "server/LocalTransport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace online_test {

using engine::GameObject;

inline constexpr double kFrame = 1.0 / 60.0;

// The game's link on a room server in this process, the lobby's entry
// objects built in code, and other players as bare clients.
class LobbyFixture : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the store and server declared further down
    // already exist here.
    LobbyFixture() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
        engine::SceneManager::LoadBuildList();
        auto transport = server.MakeClient();
        // The raw pointer is taken before the move below hands ownership of the transport to the
        // installed client; it must not be used after Shutdown().
        link = transport.get();
        game::online::NetworkSession::Install(
            std::make_unique<netservice::NetworkClient>(std::move(transport)));
        game::online::NetworkSession::UseClock([this] { return server.Now(); });
    }
    // The order matters: the other clients go while the server still exists, the clock is replaced
    // because its lambda captures this fixture, and the preferences let go of the store before it
    // is destroyed.
    ~LobbyFixture() override {
        others.clear();
        engine::SceneManager::Reset();
        game::online::NetworkSession::UseClock({});
        game::online::NetworkSession::Shutdown();
        engine::PlayerPrefs::Use(nullptr);
    }

    static GameObject* Make(const std::string& name, GameObject* parent = nullptr,
                            bool active = true) {
        GameObject* object = GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        object->SetActive(active);
        return object;
    }

    // A build list of these names (the menu's tests load the game's).
    static void UseBuildList(const std::vector<std::string>& scenes) {
        const auto path = std::filesystem::temp_directory_path() / "online-build-list.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadBuildList reads it. Two names give {"scenes":["menu","level1"]}.
        std::ofstream(path) << nlohmann::json{{"scenes", scenes}}.dump();
        ASSERT_TRUE(engine::SceneManager::LoadBuildList(path.string()));
        std::filesystem::remove(path);
    }

    netservice::NetworkClient& Net() { return *game::online::NetworkSession::Existing(); }

    // The panel entry's objects: the logic and the lobby on one object.
    void BuildEntry() {
        net = Make("Network");
        logic = net->AddComponent<game::online::NetworkMenuLogic>();
        lobby = net->AddComponent<game::online::LobbyNetwork>();
        lobby->SetEnabled(false);
        mpMenu = Make("Online", nullptr, false);
        sMenu = Make("Menu");
        nickPanel = Make("Nickname", nullptr, false);
        playerName = Make("PlayerName")->AddComponent<engine::ui::Text>();
        logic->mpMenu = mpMenu;
        logic->sMenu = sMenu;
        logic->nicknamePanel = nickPanel;
        logic->playerName = playerName;
        passwordUI = Make("PasswordWindow", nullptr, false);
        GameObject* field = Make("PasswordField", passwordUI);
        passwordField = field->AddComponent<engine::ui::InputField>();
        placeholder = Make("Placeholder", field)->AddComponent<engine::ui::Text>();
        passwordField->SetPlaceholder(placeholder);
        lobby->passwordUI = passwordUI;
        lobby->passwordField = passwordField;
    }

    // A frame of the game, the server's clock and the other players.
    void Frames(int count) {
        // Server time moves first, so the game and the other clients see the same new time within
        // a frame. Six frames advance it by 0.1 s.
        for (int i = 0; i < count; ++i) {
            server.SetTime(server.Now() + kFrame);
            runtime.Tick(kFrame);
            for (auto& other : others) {
                other->net->Service(server.Now());
            }
        }
    }

    // Runs six frames itself, three to connect and three to join the lobby, so the game advances
    // too. The reference survives later calls because the vector holds pointers, not the clients
    // themselves.
    nettest::TestClient& Other(const std::string& nick) {
        others.push_back(std::make_unique<nettest::TestClient>(server.MakeClient()));
        nettest::TestClient& c = *others.back();
        c.net->SetNickName(nick);
        c.net->ConnectUsingSettings("1.99");
        Frames(3);
        c.net->JoinLobby();
        Frames(3);
        return c;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    server::LocalServer server;
    server::LocalClientTransport* link = nullptr; // the game's
    std::vector<std::unique_ptr<nettest::TestClient>> others;

    GameObject* net = nullptr;
    game::online::NetworkMenuLogic* logic = nullptr;
    game::online::LobbyNetwork* lobby = nullptr;
    GameObject* mpMenu = nullptr;
    GameObject* sMenu = nullptr;
    GameObject* nickPanel = nullptr;
    engine::ui::Text* playerName = nullptr;
    GameObject* passwordUI = nullptr;
    engine::ui::InputField* passwordField = nullptr;
    engine::ui::Text* placeholder = nullptr;
};

} // namespace online_test
