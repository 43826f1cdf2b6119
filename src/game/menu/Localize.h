#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace game {

// The language panel: at the first launch before the story comics, and
// from the options. Each language button calls TextLang and ChangeLang.
// It sits on the object that holds the panel and the comics, which is what
// the options show and what the continue button hides again.
class Localize final : public engine::Component {
    PARKOUR_COMPONENT(Localize, engine::Component)

public:
    bool changeLanguage = false;
    engine::Handle<engine::GameObject> btn; // continue, shown after the first choice
    engine::Handle<engine::ui::Text> txt;
    // The options panel (refreshed with the new language's flag once the
    // options have their own component).
    engine::Handle<engine::GameObject> optLogic;
    engine::Handle<engine::GameObject> uiComics;
    // The buttons' panel, put away once the comics take over (optional).
    engine::Handle<engine::GameObject> panel;

    static void Reflect(engine::reflect::TypeBuilder<Localize>& type);

    void TextLang(std::string_view name);
    void ChangeLang(std::string_view lang);
    void OpenFromSettings();
    // The continue button.
    void StartTutorial();
};

} // namespace game

namespace game {

// One language button of the panel: shows the language's own name and
// switches to it.
class LanguageButton final : public engine::Component {
    PARKOUR_COMPONENT(LanguageButton, engine::Component)

public:
    engine::Handle<Localize> panel;
    std::string language;    // the service's name ("French")
    std::string displayName; // what the panel shows ("Français")

    static void Reflect(engine::reflect::TypeBuilder<LanguageButton>& type);
    void Choose();

private:
    void Awake() override;

    // Leaves the widget with this component.
    engine::ScopedConnection m_Connection;
};

} // namespace game
