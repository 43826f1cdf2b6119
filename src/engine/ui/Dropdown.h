#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::ui {

// A choice of one entry from a list, by index. The caption label (optional)
// shows the chosen entry's text. Change handlers receive the new index.
class Dropdown final : public Component {
    PARKOUR_COMPONENT(Dropdown, Component)

public:
    const std::vector<std::string>& GetOptions() const { return m_Options; }
    // Replaces the entries; the index moves into range and the caption
    // follows, without notifying.
    void SetOptions(std::vector<std::string> options);
    void AddOption(std::string option);
    void ClearOptions();

    // The chosen index: 0..count-1, or 0 when there are no entries.
    int GetValue() const;
    // From code: clamps into range, shows the caption, notifies on a change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The chosen entry's text; empty when there are no entries.
    const std::string& GetCaption() const;
    Text* GetCaptionText() const { return m_CaptionText.Get(); }
    void SetCaptionText(Text* text);

    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    Connection AddChangeHandler(std::function<void(int)> handler);

    // A pick by the player; ignored unless interactable, enabled and active
    // and index names an entry. True when accepted.
    bool Select(int index);

    static void Reflect(reflect::TypeBuilder<Dropdown>& type);

private:
    void Awake() override;
    int Clamped(int index) const;
    void RefreshShownValue();

    Signal<int> m_OnChange;
    std::vector<std::string> m_Options;
    Handle<Text> m_CaptionText;
    int m_Value = 0;
    bool m_Interactable = true;
};

} // namespace engine::ui
