/*
 * Checks the level hints in two ways: statically, by comparing the hint texts in the scene files
 * with every offered language's string table, and live, by loading a scene and switching language
 * while it runs. Hint texts carry control names in braces, such as {Move}. The captions show these
 * unchanged, and ControlLabels replaces them for the control scheme in use. The live fixture
 * shares global state (preferences, localization, scenes) that it sets up in order and puts back
 * afterwards.
 */
#include "LevelFixture.h"

#include "app/run/KeyBindingsFile.h"
#include "app/ui/ControlLabels.h"
#include "engine/scene/ContentPaths.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/TextProvider.h"
#include "platform/Languages.h"
#include "platform/LocalizationService.h"
#include "platform/StringTable.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <set>
#include <vector>

namespace level_test {
namespace {

using platform::LocalizationService;

// One child of a scene's "Hints" object. The key stays empty when the child has no
// LocalizedCaption, which the language test reports as an error.
struct Hint {
    std::string scene;
    std::string name;
    std::string key;
    std::string english; // the Text's own, as the description wrote it
};

nlohmann::json ReadJson(const std::string& relative) {
    std::string text;
    EXPECT_TRUE(engine::ReadTextFile(engine::ContentPaths::Resolve(relative), text)) << relative;
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. A
    // missing file is recorded as a failure, but the function still goes on to parse.
    return nlohmann::json::parse(text, nullptr, false);
}

// The hints of every built level of the build list, read from the scene files.
std::vector<Hint> ShippedHints() {
    std::vector<Hint> hints;
    const nlohmann::json build = ReadJson("build.json");
    for (const auto& scene : build["scenes"]) {
        std::string text;
        const std::string file = "scenes/" + scene.get<std::string>() + ".json";
        if (!engine::ReadTextFile(engine::ContentPaths::Resolve(file), text)) {
            continue; // a card still "coming soon"
        }
        const nlohmann::json objects = nlohmann::json::parse(text)["objects"];
        for (const auto& object : objects) {
            // Only objects at the top level of the scene are looked at. The default covers those
            // without a name.
            if (object.value("name", "") != "Hints") {
                continue;
            }
            for (const auto& child : object["children"]) {
                Hint hint{scene.get<std::string>(), child["name"], "", ""};
                for (const auto& component : child["components"]) {
                    if (component["type"] == "LocalizedCaption") {
                        hint.key = component["key"];
                    } else if (component["type"] == "Text") {
                        hint.english = component["text"];
                    }
                }
                hints.push_back(hint);
            }
        }
    }
    return hints;
}

// Collects the names between braces, so "Go: {Move}" gives {"Move"}. As a set it ignores order and
// repeats, which lets a translation put the control elsewhere in the sentence.
std::set<std::string> Placeholders(const std::string& text) {
    static const std::regex braces("\\{([^{}]*)\\}");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), braces);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

// Read by the game's own table reader: a quoting slip the level tool's CSV
// module forgives would show here.
TEST(LevelHints, EveryHintReadsInEveryLanguageWithItsControls) {
    const std::vector<Hint> hints = ShippedHints();
    std::set<std::string> scenes;
    for (const Hint& hint : hints) {
        scenes.insert(hint.scene);
    }
    // Scenes without a file are skipped when reading, so without this lower bound the loops below
    // could pass having checked few hints or none.
    EXPECT_GE(scenes.size(), 8u) << "the built levels of cards 1 to 8";
    for (std::string_view language : platform::kOfferedLanguages) {
        std::string text;
        const std::string path = platform::StringTablePath(language);
        ASSERT_TRUE(engine::ReadTextFile(engine::ContentPaths::Resolve(path), text)) << path;
        platform::StringTable table;
        table.Parse(text, path);
        for (const Hint& hint : hints) {
            SCOPED_TRACE(std::string(language) + ": " + hint.scene + "/" + hint.name);
            ASSERT_FALSE(hint.key.empty()) << "a hint without a caption stays English";
            const std::string* shown = table.Find(hint.key);
            ASSERT_NE(shown, nullptr) << hint.key;
            // Translated wording is free, but it must name the same controls: a dropped or
            // misspelt placeholder fails here.
            EXPECT_EQ(Placeholders(*shown), Placeholders(hint.english)) << *shown;
            // The English table must repeat the scene's own text exactly, so the two copies cannot
            // drift apart.
            if (language == "English") {
                EXPECT_EQ(*shown, hint.english);
            }
        }
    }
}

// The intro as a player in Russian meets it: the hint's text is the Russian
// one with the controls of the device named, and a language chosen mid-level
// shows at once, on the hint up and on the next one.
class LevelHintLanguage : public ::testing::Test {
protected:
    LevelHintLanguage() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
        // The service is reset after the in-memory store is in place and before "Russian" is
        // written, so it starts over from this test's preferences. The scene comes last because
        // its captions need the language.
        LocalizationService::Reset();
        engine::PlayerPrefs::SetString(std::string(LocalizationService::kStoredKey), "Russian");
        engine::SceneManager::LoadBuildList();
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("intro"));
        runtime.Tick(kFrame);
    }
    ~LevelHintLanguage() override {
        // The scene goes first, while its captions still have a lookup and a service. The
        // preferences are detached last, before the store member is destroyed.
        engine::SceneManager::Reset();
        engine::ui::SetTextLookup(nullptr);
        LocalizationService::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }

    static std::string Shown(const char* hint) {
        GameObject* object = GameObject::Find(std::string("/Hints/") + hint);
        // An EXPECT is used because an ASSERT cannot return from a function with a result. A
        // missing hint therefore yields an empty string instead of a null access.
        EXPECT_NE(object, nullptr) << hint;
        return object != nullptr ? object->GetComponent<engine::ui::Text>()->GetText() : "";
    }
    static std::string Table(const char* key) {
        return LocalizationService::Instance().GetText(key);
    }

    // Declared first, so it exists before the constructor body hands it to PlayerPrefs and
    // outlives the other members.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    framework::Scheduler scheduler;
    const app::ControlLabels labels{
        app::LoadKeyBindings([](app::BindingDevice, std::string_view) { return true; })};
};

TEST_F(LevelHintLanguage, HintShowsTheLanguageThenTheControls) {
    const std::string start = Shown("Start");
    EXPECT_EQ(start, "Идите вперёд: {Move}");
    EXPECT_EQ(labels.Expand(start, app::ControlScheme::Keyboard), "Идите вперёд: W A S D");
    EXPECT_EQ(labels.Expand(start, app::ControlScheme::Touch), "Идите вперёд: Left stick");

    // The next hint, brought up by its volume after the language changed.
    LocalizationService::Instance().SetCurrentLanguage("Korean");
    // No tick runs after the change, so the visible caption must follow the language at once.
    EXPECT_EQ(Shown("Start"), Table("hint_intro_Start"));
    EXPECT_NE(Shown("Start"), start);
    GameObject::Find("/Hints/Start")->SetActive(false);
    // This hint was not the one showing when the language changed, so it must pick up Korean by
    // the time it appears.
    GameObject::Find("/Hints/Jump")->SetActive(true);
    runtime.Tick(kFrame);
    const std::string jump = Shown("Jump");
    EXPECT_EQ(jump, "{Jump} 눌러 건물 사이를 뛰어넘으세요");
    // In Korean the placeholder opens the sentence, so the replacement has to work at any
    // position.
    EXPECT_EQ(labels.Expand(jump, app::ControlScheme::Gamepad), "A 눌러 건물 사이를 뛰어넘으세요");
}

} // namespace
} // namespace level_test
