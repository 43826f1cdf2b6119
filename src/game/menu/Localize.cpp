/*
 * Drives the language choice and what follows it. A click on a LanguageButton runs Choose, which
 * has the panel show the language's name and then switch the service to it, revealing the continue
 * button. StartTutorial is the step after that: it closes the panel when the options opened it,
 * and otherwise starts the comics and records the first launch.
 */
#include "game/menu/Localize.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/LocalizationService.h"

namespace game {

void Localize::Reflect(engine::reflect::TypeBuilder<Localize>& type) {
    type.Field("changeLanguage", &Localize::changeLanguage)
        .Field("btn", &Localize::btn)
        .Field("txt", &Localize::txt)
        .Field("optLogic", &Localize::optLogic)
        .Field("uiComics", &Localize::uiComics)
        .Field("panel", &Localize::panel);
}

void Localize::TextLang(std::string_view name) {
    if (engine::ui::Text* text = txt.Get()) {
        text->SetText(name);
    }
}

void Localize::ChangeLang(std::string_view lang) {
    platform::LocalizationService::Instance().SetCurrentLanguage(lang);
    if (engine::GameObject* button = btn.Get(); button != nullptr && !button->ActiveSelf()) {
        button->SetActive(true);
    }
}

void Localize::OpenFromSettings() {
    // Read later by StartTutorial, so it must be set before the continue button is pressed.
    changeLanguage = true;
}

void Localize::StartTutorial() {
    if (changeLanguage) {
        // The options' flag follows once the options panel has its logic.
        GetGameObject()->SetActive(false);
        // Leaves before the comics and the firstStart flag, so a language change from the options
        // touches neither.
        return;
    }
    if (engine::GameObject* comics = uiComics.Get()) {
        comics->SetActive(true);
    }
    engine::PlayerPrefs::SetInt("firstStart", 1);
    if (engine::GameObject* buttons = panel.Get()) {
        buttons->SetActive(false);
    }
}

} // namespace game

#include "engine/ui/Button.h"

namespace game {

void LanguageButton::Reflect(engine::reflect::TypeBuilder<LanguageButton>& type) {
    type.Field("panel", &LanguageButton::panel)
        .Field("language", &LanguageButton::language)
        .Field("displayName", &LanguageButton::displayName);
}

void LanguageButton::Choose() {
    if (Localize* localize = panel.Get()) {
        localize->TextLang(displayName);
        localize->ChangeLang(language);
    }
}

void LanguageButton::Awake() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        // The handler captures this, so the connection is held in m_Connection, which ends with
        // the component.
        m_Connection = button->AddClickHandler([this] { Choose(); });
    }
}

} // namespace game
