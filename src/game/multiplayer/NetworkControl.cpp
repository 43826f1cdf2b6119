/*
 * Maps the operation names stored on menu and HUD buttons to calls on the online components. On
 * click, the handler bound in Awake calls Invoke, which picks the target object, looks the name up
 * in one static table and runs the entry found. Most entries go through On, which finds the
 * component at click time, so the table holds no object pointers and one copy serves every button.
 */
#include "game/multiplayer/NetworkControl.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/core/WidgetBinding.h"
#include "game/multiplayer/Chat.h"
#include "game/multiplayer/CreateRoom.h"
#include "game/multiplayer/LobbyNetwork.h"
#include "game/multiplayer/MenuNetwork.h"
#include "game/multiplayer/NetworkMenuLogic.h"
#include "game/multiplayer/NetworkUIHandler.h"
#include "game/multiplayer/RoomLayoutGroup.h"

#include <array>
#include <functional>

namespace game::online {
namespace {

using Operation =
    WidgetOperation<std::function<bool(engine::GameObject&, engine::ui::InputField*)>>;

// Builds a table entry for component type T. The lookup happens on each run, so a missing
// component gives false rather than a call through null. The input field is passed on as it came
// and may be null.
template <typename T, typename F> auto On(F call) {
    return [call](engine::GameObject& object, engine::ui::InputField* input) {
        T* component = object.GetComponent<T>();
        if (component == nullptr) {
            return false;
        }
        call(*component, input);
        return true;
    };
}

const std::array<Operation, 14>& Operations() {
    static const std::array<Operation, 14> operations = {{
        {"OpenMPTabs", On<NetworkMenuLogic>([](auto& c, auto*) { c.OpenMPTabs(); })},
        {"AcceptPlayerNickname",
         On<NetworkMenuLogic>([](auto& c, auto* in) { c.AcceptPlayerNickname(in); })},
        {"OpenAchiv", On<NetworkMenuLogic>([](auto& c, auto*) { c.OpenAchiv(); })},
        {"EnterPassword", On<LobbyNetwork>([](auto& c, auto* in) { c.EnterPassword(in); })},
        {"OnClick_CreateRoom", On<CreateRoom>([](auto& c, auto*) { c.OnClick_CreateRoom(); })},
        {"ChangePrivateStatus",
         On<CreateRoom>([](auto& c, auto* in) { c.ChangePrivateStatus(in); })},
        {"Refresh", On<RoomLayoutGroup>([](auto& c, auto*) { c.Refresh(); })},
        {"HostGame", On<MenuNetwork>([](auto& c, auto*) { c.HostGame(); })},
        {"JoinRoom", On<MenuNetwork>([](auto& c, auto*) { c.JoinRoom(); })},
        {"ToggleMenu", On<NetworkUIHandler>([](auto& c, auto*) { c.ToggleMenu(); })},
        {"LeaveRoom", On<NetworkUIHandler>([](auto& c, auto*) { c.LeaveRoom(); })},
        {"LoadNextLevel", On<NetworkUIHandler>([](auto& c, auto*) { c.LoadNextLevel(); })},
        {"OpenHideChat", On<ChatNotify>([](auto& c, auto*) { c.OpenHideChat(); })},
        {"ClosePassword", [](engine::GameObject& object, engine::ui::InputField*) {
             // Needs no component: it hides the target object itself. With target unset that is
             // the button's own object.
             object.SetActive(false);
             return true;
         }},
    }};
    return operations;
}

} // namespace

void NetworkControl::Reflect(engine::reflect::TypeBuilder<NetworkControl>& type) {
    type.Field("target", &NetworkControl::target)
        .Field("operation", &NetworkControl::operation)
        .Field("input", &NetworkControl::input);
}

bool NetworkControl::IsKnownOperation(std::string_view name) {
    return FindWidgetOperation(Operations(), name) != nullptr;
}

bool NetworkControl::Invoke() {
    // An unset target falls back to the object this component sits on.
    engine::GameObject* object = target.Get() != nullptr ? target.Get() : GetGameObject();
    const Operation* op = FindWidgetOperation(Operations(), operation);
    // An unknown name stops at the null test, so nothing runs and the result is false.
    return op != nullptr && op->run(*object, input.Get());
}

void NetworkControl::Awake() {
    // The handler captures this, so the connection is kept in a member that ends with the
    // component.
    m_Connection = BindWidget(*GetGameObject(), IsKnownOperation(operation), "online", operation,
                              [this] { Invoke(); });
}

} // namespace game::online
