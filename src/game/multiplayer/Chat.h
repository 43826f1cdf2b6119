#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollTextList.h"

#include <string>
#include <string_view>

namespace game::online {

class ChatHandler;

// Opens and closes the chat box; a line that arrives while it is closed
// tints the chat button.
class ChatNotify final : public engine::Component {
    PARKOUR_COMPONENT(ChatNotify, engine::Component)

public:
    static engine::Handle<ChatNotify> Instance;
    engine::Handle<engine::GameObject> chatBox;
    engine::Handle<engine::GameObject> chatButton;

    static void Reflect(engine::reflect::TypeBuilder<ChatNotify>& type);

    void OpenHideChat();
    void ChangeColorSend();

private:
    void Awake() override;
    void Tint(float r, float g, float b);
};

// The local player's chat line and log, on the HUD.
class ChatInput final : public engine::Component {
    PARKOUR_COMPONENT(ChatInput, engine::Component)

public:
    static engine::Handle<ChatInput> Instance;
    engine::Handle<engine::ui::ScrollTextList> textList;
    engine::Handle<ChatHandler> chat; // found on the local player when unset
    std::string playerNickName;
    // The log keeps this many lines, so a chatty room cannot grow it.
    static constexpr int kMaxLogLines = 50;

    static void Reflect(engine::reflect::TypeBuilder<ChatInput>& type);

    void Submit(std::string_view text);
    void AddLine(std::string_view line);

private:
    void Awake() override;
    void Start() override;

    engine::Handle<engine::ui::InputField> m_Input;
    engine::ScopedConnection m_Submit;
};

} // namespace game::online
