/*
 * Exercises the multiplayer menu from first entry to being inside a room, with the real client
 * code talking to the in-process server. One group covers entry, nickname and region choice, a
 * second feeds hand-made room lists to the on-screen list, and a third creates and joins rooms
 * while another player watches. Most tests follow one pattern: wire the objects, trigger the
 * action a widget would trigger, run some frames, then check both local state and what the server
 * reports. Stored preferences have to be written before the menu logic is opened, since that is
 * when they are read.
 */
#include "LobbyFixture.h"

#include "engine/ui/Dropdown.h"
#include "game/level/GameMode.h"
#include "game/multiplayer/ChangeRegion.h"
#include "game/multiplayer/CreateRoom.h"
#include "game/multiplayer/LobbyCanvas.h"
#include "game/multiplayer/RoomLayoutGroup.h"
#include "game/multiplayer/RoomListing.h"
#include "game/services/AdManager.h"
#include "platform/PublisherSdk.h"

namespace online_test {
namespace {

namespace PlayerPrefs = engine::PlayerPrefs;
using game::online::NetworkMenuLogic;

class Lobby : public LobbyFixture {};

TEST_F(Lobby, FirstEntryOpensTheNicknameWindowAndStoresTheKeys) {
    BuildEntry();
    platform::PublisherSdk& sdk = platform::PublisherSdk::Instance();
    sdk.Configure(platform::PublisherSettings{}); // nothing pending
    // Created before the frame below, and checked to have registered itself as the shared
    // instance, because the menu's ad request is observed through it.
    auto* ads = Make("Ads")->AddComponent<game::AdManager>();
    ASSERT_EQ(game::AdManager::instance.Get(), ads);
    Frames(1);
    logic->OpenMPTabs();
    EXPECT_TRUE(nickPanel->ActiveSelf());
    EXPECT_TRUE(mpMenu->ActiveSelf());
    EXPECT_FALSE(sMenu->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetString("Mode"), "network");
    EXPECT_EQ(PlayerPrefs::GetInt("firstStartMP"), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("Skin"));
    // The fallback of -1 tells a stored 0 from a missing key, so this proves that the first entry
    // wrote the default.
    EXPECT_EQ(PlayerPrefs::GetInt("Skin", -1), 0);
    EXPECT_FALSE(ads->once) << "no interstitial at the first entry";
    EXPECT_EQ(sdk.QueuedAds(), 0u);
    // The same call now counts as a later entry, since the first one stored firstStartMP as 1. One
    // ad is queued this time.
    logic->OpenMPTabs();
    EXPECT_TRUE(ads->once) << "a later entry asks the hooks";
    EXPECT_EQ(sdk.QueuedAds(), 1u);
    sdk.Configure(platform::PublisherSettings{});
    // The instance is static and outlasts the fixture, so it is cleared to keep this test's object
    // out of the next one.
    game::AdManager::instance = nullptr;
}

// Uses the menu scene itself instead of BuildEntry(), so it checks the wiring stored in the scene:
// the canvas must lead to the same list component that sits at the Rooms path.
TEST_F(Lobby, TheMenusLobbyPanelIsReachedThroughItsManagerAndHoldsTheRoomList) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    Frames(1);
    game::online::LobbyCanvas* canvas = game::online::FindLobbyCanvas();
    ASSERT_NE(canvas, nullptr);
    GameObject* rooms = GameObject::Find("/Menu/Online/Rooms");
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(canvas->RoomLayoutGroup(), rooms->GetComponent<game::online::RoomLayoutGroup>());
    // The panel covers the menu and takes the presses that miss its widgets.
    GameObject* panel = GameObject::Find("/Menu/Online");
    EXPECT_NE(panel->GetComponent<engine::ui::Button>(), nullptr);
    EXPECT_FALSE(panel->GetComponent<engine::ui::Button>()->IsInteractable());
}

// The test is whether the key exists, not whether the name has text. An empty stored name
// therefore keeps the nickname window shut and replaces the name set on the component, and a
// stored skin of 3 is not reset to 0.
TEST_F(Lobby, StoredEmptyNicknameCountsAndAStoredSkinStays) {
    PlayerPrefs::SetString("Nickname", "");
    PlayerPrefs::SetInt("Skin", 3);
    BuildEntry();
    logic->nickName = "Scene name";
    logic->OpenMultiplayer();
    EXPECT_FALSE(nickPanel->ActiveSelf());
    EXPECT_EQ(logic->nickName, "");
    EXPECT_EQ(PlayerPrefs::GetInt("Skin"), 3);
}

TEST_F(Lobby, ConnectsWithTheGameVersionAndJoinsTheLobbyUnderTheConfirmedName) {
    BuildEntry();
    logic->OpenMultiplayer();
    // Confirmed before the connection stands: the lobby join applies it.
    logic->AcceptPlayerNickname(std::string_view("Ann"));
    EXPECT_FALSE(nickPanel->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetString("Nickname"), "Ann");
    EXPECT_EQ(playerName->GetText(), "Ann");
    // Connecting and joining the lobby take several exchanges with the server, so the client state
    // is read after six frames, while the stored name and the label were already right before
    // them.
    Frames(6);
    EXPECT_EQ(Net().GameVersion(), "1.99");
    EXPECT_TRUE(Net().InLobby());
    EXPECT_TRUE(Net().AutomaticallySyncScene());
    EXPECT_EQ(Net().NickName(), "Ann");
    EXPECT_EQ(game::online::LobbyNetwork::Instance.Get(), lobby);
}

TEST_F(Lobby, RegionChangeDisconnectsThenReconnectsWhenReported) {
    BuildEntry();
    // Built inactive so that the dropdown and version are assigned before the component is
    // enabled, which is the moment it reads the current region.
    GameObject* chooser = Make("Region", nullptr, false);
    auto* drop = chooser->AddComponent<engine::ui::Dropdown>();
    drop->SetOptions({"ru", "eu", "sa", "us", "usw", "kr", "cae", "asia"});
    auto* region = chooser->AddComponent<game::online::ChangeRegion>();
    region->dropValue = drop;
    region->gameVersion = "1.99";
    logic->OpenMultiplayer();
    Frames(6);
    ASSERT_TRUE(Net().InLobby());
    // Enabling the chooser selects the current region ("eu", entry 1), which
    // counts as a choice.
    chooser->SetActive(true);
    EXPECT_EQ(drop->GetValue(), 1);
    EXPECT_EQ(Net().State(), netservice::ClientState::Disconnected);
    // These frames cover the whole round trip: the disconnect is reported, the client connects
    // again with the chosen region, and it rejoins the lobby.
    Frames(8);
    EXPECT_EQ(Net().CurrentRegion(), "eu");
    EXPECT_TRUE(Net().InLobby());

    // Entry 3 of the options is "us", counting from 0. The state is checked before any frame runs,
    // so the disconnect has to come from the selection itself.
    ASSERT_TRUE(drop->Select(3));
    EXPECT_EQ(region->value, 3);
    EXPECT_EQ(Net().State(), netservice::ClientState::Disconnected) << "disconnects at once";
    Frames(8);
    EXPECT_EQ(Net().CurrentRegion(), "us");
    EXPECT_TRUE(Net().InLobby()) << "back in the lobby of the new region";
}

TEST_F(Lobby, UnknownCurrentRegionLeavesTheDropdown) {
    BuildEntry();
    GameObject* chooser = Make("Region", nullptr, false);
    auto* drop = chooser->AddComponent<engine::ui::Dropdown>();
    drop->SetOptions({"ru", "eu", "sa", "us", "usw", "kr", "cae", "asia"});
    // Sets the starting entry without raising a change event. If the value is still 5 and
    // region->value still 0 afterwards, enabling the chooser selected nothing.
    drop->SetValueWithoutNotify(5);
    auto* region = chooser->AddComponent<game::online::ChangeRegion>();
    region->dropValue = drop;
    chooser->SetActive(true); // not connected: no current region yet
    EXPECT_EQ(drop->GetValue(), 5);
    EXPECT_EQ(region->value, 0);
}

// The room list on screen, from lists as the service reports them.
class RoomList : public LobbyFixture {
protected:
    void SetUp() override {
        GameObject* list = Make("List");
        group = list->AddComponent<game::online::RoomLayoutGroup>();
        // The template stays inactive and serves as the pattern for the rows. Its texts and lock
        // image are its children, so a copy carries its own set.
        GameObject* templ = Make("Entry", nullptr, false);
        auto* entry = templ->AddComponent<game::online::RoomListing>();
        entry->_roomName = Make("Name", templ)->AddComponent<engine::ui::Text>();
        entry->playersCount = Make("Count", templ)->AddComponent<engine::ui::Text>();
        entry->locked = Make("Lock", templ, false)->AddComponent<engine::ui::Image>();
        group->roomList = templ;
        Frames(1);
    }

    // Builds a room as the service would report it. An empty password means unlocked, and max must
    // fit in 0 to 255 because it is narrowed to one byte.
    static netservice::RoomInfo Room(const std::string& name, int count, int max,
                                     const std::string& password = "", bool visible = true) {
        netservice::RoomInfo room;
        room.name = name;
        room.playerCount = count;
        room.maxPlayers = static_cast<uint8_t>(max);
        room.visible = visible;
        room.properties = {{"Map", "Roofs"}, {"Password", password}};
        return room;
    }

    // Returns the names in list order and skips handles whose row no longer exists, so a removed
    // row doesn't count as shown.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (const auto& handle : group->_roomListingButtons) {
            if (const auto* entry = handle.Get()) {
                names.push_back(entry->RoomName);
            }
        }
        return names;
    }

    // Gives the first row with exactly this name, or nullptr when there is none. Callers
    // dereference the result directly, so they ask for rooms they expect to be listed.
    game::online::RoomListing* Entry(const std::string& name) const {
        for (const auto& handle : group->_roomListingButtons) {
            if (auto* entry = handle.Get(); entry != nullptr && entry->RoomName == name) {
                return entry;
            }
        }
        return nullptr;
    }

    game::online::RoomLayoutGroup* group = nullptr;
};

TEST_F(RoomList, FollowsTheServiceList) {
    // Of these five, "Full" has no free place, "Hidden" is not visible and "Zero" allows no
    // players, which leaves "Open" and "Locked". The "*" stands in the password property, and any
    // text there marks the row as locked.
    group->Refresh({Room("Open", 1, 4), Room("Full", 4, 4), Room("Hidden", 1, 4, "", false),
                    Room("Zero", 0, 0), Room("Locked", 2, 5, "*")});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Open", "Locked"}));
    EXPECT_EQ(Entry("Open")->playersCount.Get()->GetText(), "1/4");
    EXPECT_FALSE(Entry("Open")->b_locked);
    EXPECT_FALSE(Entry("Open")->locked.Get()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Entry("Locked")->b_locked);
    EXPECT_TRUE(Entry("Locked")->locked.Get()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Entry("Open")->MapName, "Roofs");

    // A listed room that fills up stays and shows it; one not reported goes.
    group->Refresh({Room("Open", 4, 4)});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Open"}));
    EXPECT_EQ(Entry("Open")->playersCount.Get()->GetText(), "4/4");
    // Names match exactly.
    group->Refresh({Room("open", 1, 4), Room("Open", 4, 4)});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Open", "open"}));
}

// Room creation and joining against the server, seen by another player.
class Rooms : public LobbyFixture {
protected:
    void SetUp() override {
        BuildEntry();
        // With a nickname stored, opening the menu goes on without the nickname window. The skin
        // of 2 is checked later as a property of the player.
        PlayerPrefs::SetString("Nickname", "Ann");
        PlayerPrefs::SetInt("Skin", 2);
        logic->OpenMultiplayer();
        Frames(6);
        // A fatal failure in SetUp() makes the framework skip the test body, so the tests can rely
        // on being in the lobby and on create being set.
        ASSERT_TRUE(Net().InLobby());
        GameObject* panel = Make("Create");
        nameField = Make("Name", panel)->AddComponent<engine::ui::InputField>();
        mapName = Make("Map", panel)->AddComponent<engine::ui::Text>();
        mapName->SetText("Roofs");
        GameObject* button = Make("CreateButton", panel);
        button->AddComponent<engine::ui::Button>();
        create = button->AddComponent<game::online::CreateRoom>();
        create->field = nameField;
        create->_mapName = mapName;
        create->maxPlayer = 4;
        Frames(1);
    }

    // Returns nullptr if the client has no such room listed. The pointer leads into the client's
    // own list, so read it before running more frames, which may change that list.
    const netservice::RoomInfo* Listed(nettest::TestClient& c, const std::string& name) {
        for (const auto& room : c.net->RoomList()) {
            if (room.name == name) {
                return &room;
            }
        }
        return nullptr;
    }

    engine::ui::InputField* nameField = nullptr;
    engine::ui::Text* mapName = nullptr;
    game::online::CreateRoom* create = nullptr;
};

TEST_F(Rooms, EmptyNameCreatesTheDrawnNameWithMapAndNoLock) {
    nettest::TestClient& bob = Other("Bob");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // drawn number open.
    ASSERT_EQ(create->randomName.rfind("跑酷 #", 0), 0u);
    create->OnClick_CreateRoom();
    EXPECT_EQ(nameField->GetText(), create->randomName);
    const std::string drawn = create->randomName; // the level replaces the menu
    Frames(6);
    ASSERT_TRUE(Net().InRoom());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().GetName(), "level1");
    EXPECT_EQ(Net().CurrentRoom().name, drawn);
    EXPECT_EQ(Net().LocalPlayer().properties.value("skin", -1), 2);
    const netservice::RoomInfo* room = Listed(bob, drawn);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->maxPlayers, 4);
    EXPECT_EQ(room->properties.value("Map", ""), "Roofs");
    // The fallback "?" separates a password property that is present but empty from one that was
    // never sent.
    EXPECT_EQ(room->properties.value("Password", "?"), "");
    // A later joiner loads the room's level.
    ASSERT_TRUE(bob.net->JoinRoom(drawn));
    Frames(6);
    ASSERT_FALSE(bob.loads.empty());
    EXPECT_EQ(std::get<std::string>(bob.loads.back()), "level1");
}

TEST_F(Rooms, AMapNotMadeYetMakesNoRoomAndSaysSo) {
    GameObject* missing = Make("Missing", nullptr, false);
    create->notReady = missing;
    // The name is put in the build list although no such scene has been made, so the refusal can't
    // come from the name being absent from the list.
    UseBuildList({"menu", "intro", "level1", "NotMadeYet"});
    create->SceneNameGame = "NotMadeYet";
    create->OnClick_CreateRoom();
    Frames(6);
    EXPECT_TRUE(missing->ActiveSelf());
    EXPECT_FALSE(Net().InRoom());
    EXPECT_TRUE(Net().InLobby());
    // The button has to stay usable, since the player is still in the lobby and may pick another
    // map.
    EXPECT_TRUE(create->GetComponent<engine::ui::Button>()->IsInteractable());
}

TEST_F(Rooms, PrivateSwitchClearsThePassword) {
    GameObject* input = Make("Password");
    auto* field = input->AddComponent<engine::ui::InputField>();
    // The call toggles: on, off, on. Switching off empties both the stored password and the
    // visible field, so the third call can't bring "secret" back.
    create->ChangePrivateStatus(field); // on
    EXPECT_TRUE(create->locked);
    field->SetText("secret");
    create->SetPassword(field->GetText());
    create->ChangePrivateStatus(field); // off
    EXPECT_FALSE(create->locked);
    EXPECT_EQ(create->password, "");
    EXPECT_EQ(field->GetText(), "");
    create->ChangePrivateStatus(field); // on again, from empty
    EXPECT_EQ(create->password, "");
    EXPECT_EQ(create->Options().customProperties.value("Password", "?"), "");
}

TEST_F(Rooms, MaxPlayersEntries) {
    // Entries count down from five players: entry 3 gives 2 and entry 0 gives 5. Entry 7 doesn't
    // exist, so the 5 from the previous call remains, and Options() passes it on.
    create->ChangeMaxPlayers(3);
    EXPECT_EQ(create->maxPlayer, 2);
    create->ChangeMaxPlayers(0);
    EXPECT_EQ(create->maxPlayer, 5);
    create->ChangeMaxPlayers(7);
    EXPECT_EQ(create->maxPlayer, 5);
    EXPECT_EQ(create->Options().maxPlayers, 5);
}

TEST_F(Rooms, ProtectedRoomRefusesAWrongPasswordAndTakesTheRightOne) {
    nettest::TestClient& bob = Other("Bob");
    netservice::RoomOptions options;
    options.maxPlayers = 4;
    options.customProperties = {{"Map", "Roofs"}, {"Password", "pw1"}};
    // Names the properties that are shown in the lobby list. Password has to be among them, or the
    // row could not tell that the room is locked.
    options.lobbyProperties = {"Map", "Password"};
    ASSERT_TRUE(bob.net->CreateRoom("Locked", options));
    Frames(10);

    GameObject* list = Make("List");
    auto* group = list->AddComponent<game::online::RoomLayoutGroup>();
    // This template has no texts or lock image, because the test looks at the row's lock flag and
    // its join press alone.
    GameObject* templ = Make("Entry", nullptr, false);
    templ->AddComponent<game::online::RoomListing>();
    group->roomList = templ;
    Frames(2);
    ASSERT_EQ(group->_roomListingButtons.size(), 1u);
    game::online::RoomListing* entry = group->_roomListingButtons[0].Get();
    ASSERT_TRUE(entry->b_locked) << "the lock comes from the server's marker";

    // Pressing a locked row opens the password window and sends no join yet; the attempt starts
    // with EnterPassword().
    entry->PressJoin();
    EXPECT_TRUE(passwordUI->ActiveSelf());
    EXPECT_FALSE(Net().InRoom());
    passwordField->SetText("wrong");
    // The refusal comes from the server, so the error text and the counter are read after frames
    // have run.
    lobby->EnterPassword(passwordField);
    Frames(6);
    EXPECT_FALSE(Net().InRoom());
    EXPECT_EQ(placeholder->GetText(), "Error");
    EXPECT_TRUE(passwordUI->ActiveSelf()) << "the window stays for another try";
    EXPECT_EQ(lobby->RefusedJoins(), 1);

    // PressJoin() is not repeated, so the lobby must still remember which room was chosen after a
    // refused attempt.
    passwordField->SetText("pw1");
    lobby->EnterPassword(passwordField);
    Frames(6);
    EXPECT_TRUE(Net().InRoom());
    EXPECT_EQ(Net().CurrentRoom().name, "Locked");
}

} // namespace
} // namespace online_test
