#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace engine::ui {

// A caption bound to a localisation key: it writes the key's text (through
// TextProvider.h) into the Text on its object when it starts, after every
// language change (RefreshAllCaptions) and at once when given a new key.
class LocalizedCaption final : public Component {
    PARKOUR_COMPONENT(LocalizedCaption, Component)

public:
    LocalizedCaption();
    ~LocalizedCaption() override;

    const std::string& GetKey() const { return m_Key; }
    void SetKey(std::string_view key);
    // Re-reads the key now.
    void Refresh();

    static void Reflect(reflect::TypeBuilder<LocalizedCaption>& type);

private:
    void Start() override { Refresh(); }

    std::string m_Key;
    bool m_ReportedMissingText = false;
};

} // namespace engine::ui
