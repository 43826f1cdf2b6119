#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// A list that pops up to pick one of its items; it remembers the picked
// item's text as its value. The label (optional) shows the value. Change
// handlers receive the new value.
class PopupList final : public Component {
    PARKOUR_COMPONENT(PopupList, Component)

public:
    const std::vector<std::string>& GetItems() const { return m_Items; }
    void SetItems(std::vector<std::string> items) { m_Items = std::move(items); }
    void AddItem(std::string item) { m_Items.push_back(std::move(item)); }
    void ClearItems() { m_Items.clear(); }

    const std::string& GetValue() const { return m_Value; }
    // From code; any text is accepted, also one that is not an item.
    // Notifies when the value changed.
    void SetValue(std::string_view value);
    void SetValueWithoutNotify(std::string_view value);
    // Index of the value among the items, -1 when it is none of them.
    int GetIndex() const;
    Text* GetTextLabel() const { return m_TextLabel.Get(); }
    void SetTextLabel(Text* label);

    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    Connection AddChangeHandler(std::function<void(const std::string&)> handler);

    // A pick by the player of items[index]; ignored unless interactable,
    // enabled and active and index names an item. True when accepted.
    bool Select(int index);

    static void Reflect(reflect::TypeBuilder<PopupList>& type);

private:
    void Awake() override { RefreshLabel(); }
    void RefreshLabel();

    Signal<const std::string&> m_OnChange;
    std::vector<std::string> m_Items;
    std::string m_Value;
    Handle<Text> m_TextLabel;
    bool m_Interactable = true;
};

} // namespace engine::ui
