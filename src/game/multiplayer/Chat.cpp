/*
 * Runs the HUD side of chat: one component toggles the box and colours its button, the other turns
 * typed text into a line, sends it and logs it. Each stores itself in a static Instance in Awake,
 * which ChatHandler falls back on when its own handles are unset. Typed lines go out through a
 * ChatHandler, and received lines come back from it through AddLine and ChangeColorSend.
 */
#include "game/multiplayer/Chat.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/multiplayer/ChatHandler.h"
#include "game/multiplayer/NetworkGameManager.h"
#include "game/multiplayer/NetworkPlayer.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"

namespace game::online {

engine::Handle<ChatNotify> ChatNotify::Instance;
engine::Handle<ChatInput> ChatInput::Instance;

void ChatNotify::Reflect(engine::reflect::TypeBuilder<ChatNotify>& type) {
    type.Field("chatBox", &ChatNotify::chatBox).Field("chatButton", &ChatNotify::chatButton);
}

void ChatNotify::Awake() {
    Instance = this;
}

void ChatNotify::Tint(float r, float g, float b) {
    if (engine::GameObject* button = chatButton.Get()) {
        if (auto* image = button->GetComponent<engine::ui::Image>()) {
            image->SetColor(engine::Color{r, g, b, 1});
        }
    }
}

// Box and button swap places: exactly one is active after each call when both are set. With no
// box, the call just shows the button and resets its tint.
void ChatNotify::OpenHideChat() {
    engine::GameObject* box = chatBox.Get();
    engine::GameObject* button = chatButton.Get();
    if (box != nullptr && !box->ActiveSelf()) {
        if (button != nullptr) {
            button->SetActive(false);
        }
        box->SetActive(true);
        return;
    }
    if (box != nullptr) {
        box->SetActive(false);
    }
    if (button != nullptr) {
        button->SetActive(true);
    }
    // White clears the mark for new lines. It is reset on closing because ChangeColorSend also
    // tints while the box is open.
    Tint(1, 1, 1);
}

void ChatNotify::ChangeColorSend() {
    Tint(0, 1, 1);
}

void ChatInput::Reflect(engine::reflect::TypeBuilder<ChatInput>& type) {
    type.Field("textList", &ChatInput::textList).Field("chat", &ChatInput::chat);
}

void ChatInput::Awake() {
    Instance = this;
    if (auto* input = GetComponent<engine::ui::InputField>()) {
        m_Input = input;
        input->SetMultiLine(false);
        m_Submit = input->AddSubmitHandler([this](const std::string& text) { Submit(text); });
    }
    if (engine::ui::ScrollTextList* list = textList.Get()) {
        list->SetMaxLines(kMaxLogLines);
    }
}

void ChatInput::Start() {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        playerNickName = client->NickName();
    }
}

void ChatInput::AddLine(std::string_view line) {
    if (engine::ui::ScrollTextList* list = textList.Get()) {
        list->Add(line);
    }
}

void ChatInput::Submit(std::string_view text) {
    if (textList.Get() == nullptr) {
        return;
    }
    const std::string line = FormatChatLine(playerNickName, text);
    // FormatChatLine gives an empty line when there is nothing to send; the input then keeps its
    // text and focus.
    if (line.empty()) {
        return;
    }
    ChatHandler* handler = chat.Get();
    // The handler found here is not stored in chat, so the search is repeated for each line and
    // follows a change of local player.
    if (handler == nullptr) {
        if (NetworkGameManager* manager = NetworkGameManager::Instance.Get()) {
            if (NetworkPlayer* local = manager->LocalPlayer()) {
                handler = local->GetComponent<ChatHandler>();
            }
        }
    }
    if (handler != nullptr) {
        handler->SendMsg(line);
    }
    // SendMsg addresses the other players only, so the sender's own log is filled here, even when
    // no handler was found.
    AddLine(line);
    if (engine::ui::InputField* input = m_Input.Get()) {
        input->SetTextWithoutNotify("");
        input->DeactivateInputField();
    }
}

} // namespace game::online
