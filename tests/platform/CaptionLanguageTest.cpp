/*
 * Runs captions from a small scene through a language change and a simulated app restart. Each
 * AppRun owns a runtime with that scene loaded, while the fixture owns the in-memory store that
 * outlives the runs. Between two runs the service and the text lookup are dropped but the store
 * stays, so a language found again must have come from the store.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextProvider.h"
#include "engine/ui/UiTypes.h"
#include "platform/LocalizationService.h"
#include "platform/PlatformTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform_test {
namespace {

using platform::LocalizationService;

constexpr double kFrame = 1.0 / 60.0;

// Two captions, one on a hidden panel, as a scene file brings them.
const char* const kScene = R"({"objects": [
    {"name": "SignIn", "components": [
        {"type": "Text"}, {"type": "LocalizedCaption", "key": "signIn_btn"}]},
    {"name": "Panel", "active": false, "children": [
        {"name": "Choose", "components": [
            {"type": "Text"}, {"type": "LocalizedCaption", "key": "choose_btn"}]}]}
]})";

// One app run: a runtime with the app's registrations and the scene loaded.
struct AppRun {
    AppRun() {
        // Both registrations come before the load, since the scene names its components by type
        // text such as LocalizedCaption. A restart within one process repeats them, so they must
        // tolerate being called twice.
        engine::ui::RegisterUiTypes();
        platform::RegisterPlatformTypes();
        engine::Scene& scene = runtime.ActiveScene();
        EXPECT_TRUE(engine::SceneLoader::LoadJsonInto(nlohmann::json::parse(kScene),
                                                      "captions.json", scene));
        runtime.ActivateLoadedObjects(scene);
        runtime.Tick(kFrame);
    }
    static std::string Shown(const char* path) {
        engine::GameObject* object = engine::GameObject::Find(path);
        EXPECT_NE(object, nullptr) << path;
        // EXPECT_NE does not end the function, so a missing object is turned into an empty text
        // here instead of being dereferenced.
        return object != nullptr ? object->GetComponent<engine::ui::Text>()->GetText() : "";
    }
    engine::Runtime runtime;
};

class CaptionLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        // The store is put in place before the service is reset, so a service created afterwards
        // finds this test's preferences.
        engine::PlayerPrefs::Use(m_Store.get());
        LocalizationService::Reset();
    }
    void TearDown() override {
        // Global hooks are undone here because the fixture's members, the store among them, are
        // destroyed after TearDown returns.
        engine::ui::SetTextLookup(nullptr);
        LocalizationService::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }

    ScopedContentRoot m_Root{SourcePath("content")};
    std::unique_ptr<engine::KeyValueStore> m_Store = engine::KeyValueStore::OpenInMemory();
};

TEST_F(CaptionLanguageTest, CaptionsSwitchAtOnceAndTheLanguageSurvivesARestart) {
    {
        AppRun run;
        // Nothing created the service: the first caption did, in the default language.
        EXPECT_EQ(AppRun::Shown("/SignIn"), "登录");

        LocalizationService::Instance().SetCurrentLanguage("French");
        // At once, without another frame, also on the hidden panel.
        EXPECT_EQ(AppRun::Shown("/SignIn"), "Se connecter");
        EXPECT_EQ(AppRun::Shown("/Panel/Choose"), "Choisir");

        // Changing the key uses the language chosen above, again without a tick.
        engine::GameObject::Find("/SignIn")->GetComponent<engine::ui::LocalizedCaption>()->SetKey(
            "signOut_btn");
        EXPECT_EQ(AppRun::Shown("/SignIn"), "Se déconnecter");
    }
    LocalizationService::Reset();
    engine::ui::SetTextLookup(nullptr);
    {
        AppRun restarted;
        EXPECT_EQ(AppRun::Shown("/SignIn"), "Se connecter");
        // The panel starts inactive in the newly loaded scene; here its caption is checked after
        // activation and one frame.
        engine::GameObject::Find("/Panel")->SetActive(true);
        restarted.runtime.Tick(kFrame);
        EXPECT_EQ(AppRun::Shown("/Panel/Choose"), "Choisir");
    }
}

TEST_F(CaptionLanguageTest, CaptionWithAKeyTheTablesLackShowsTheErrorText) {
    AppRun run;
    auto* caption =
        engine::GameObject::Find("/SignIn")->GetComponent<engine::ui::LocalizedCaption>();
    caption->SetKey("no_such_key");
    EXPECT_EQ(AppRun::Shown("/SignIn"), "[ERROR KEY no_such_key]");
    caption->SetKey("");
    EXPECT_EQ(AppRun::Shown("/SignIn"), "[EMPTY]");
}

} // namespace
} // namespace platform_test
