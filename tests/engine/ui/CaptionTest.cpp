/*
 * Checks that a LocalizedCaption writes the looked-up text for its key into the Text on the same
 * object. The lookup function is global, and installing or removing it refreshes existing captions
 * at once. The fixture supplies a lookup over small in-memory tables; tests switch its language
 * and then call RefreshAllCaptions to bring the captions up to date.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextProvider.h"

#include <map>
#include <string>

namespace ui_test {
namespace {

using engine::GameObject;
using engine::ui::LocalizedCaption;
using engine::ui::Text;

class CaptionTest : public UiFixture {
protected:
    // The installed lambda captures this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { engine::ui::SetTextLookup(nullptr); }

    LocalizedCaption* MakeCaption(const char* name, const char* key) {
        Text* text = Make<Text>(name);
        auto* caption = text->GetGameObject()->AddComponent<LocalizedCaption>();
        caption->SetKey(key);
        return caption;
    }
    static std::string Shown(const LocalizedCaption* caption) {
        return caption->GetComponent<Text>()->GetText();
    }
    void UseTables() {
        // language is read on every call, so a test can switch tables without installing the
        // lookup again. An unknown key yields the bracketed error text.
        engine::ui::SetTextLookup([this](std::string_view key) {
            const auto& table = tables[language];
            const auto found = table.find(std::string(key));
            return found != table.end() ? found->second : "[ERROR KEY " + std::string(key) + "]";
        });
    }

    std::string language = "English";
    std::map<std::string, std::map<std::string, std::string>> tables{
        {"English", {{"signIn_btn", "Sign in"}, {"signOut_btn", "Sign out"}}},
        {"Chinese", {{"signIn_btn", "登录"}, {"signOut_btn", "退出"}}}};
};

TEST_F(CaptionTest, ShowsTheKeyUntilALookupIsInstalled) {
    LocalizedCaption* caption = MakeCaption("Caption", "signIn_btn");
    runtime.Tick(kFrame);
    EXPECT_EQ(Shown(caption), "signIn_btn");
    EXPECT_EQ(engine::ui::LookUpText("any"), "any");
    UseTables();
    EXPECT_EQ(Shown(caption), "Sign in");
    engine::ui::SetTextLookup(nullptr);
    EXPECT_EQ(Shown(caption), "signIn_btn");
}

TEST_F(CaptionTest, FollowsLanguageChangesAlsoOnHiddenPanels) {
    UseTables();
    LocalizedCaption* shown = MakeCaption("Shown", "signIn_btn");
    LocalizedCaption* hidden = MakeCaption("Hidden", "signOut_btn");
    runtime.Tick(kFrame);
    // Hidden after its first frame, so the refresh has to reach captions that are not active.
    hidden->GetGameObject()->SetActive(false);

    language = "Chinese";
    engine::ui::RefreshAllCaptions();
    EXPECT_EQ(Shown(shown), "登录");
    EXPECT_EQ(Shown(hidden), "退出");
}

TEST_F(CaptionTest, ANewKeyShowsAtOnce) {
    UseTables();
    LocalizedCaption* caption = MakeCaption("Caption", "signIn_btn");
    caption->SetKey("signOut_btn");
    // No Tick in between: SetKey itself has to update the Text.
    EXPECT_EQ(Shown(caption), "Sign out");
    caption->SetKey("missing");
    EXPECT_EQ(Shown(caption), "[ERROR KEY missing]");
}

TEST_F(CaptionTest, ADestroyedCaptionLeavesTheOthersFollowing) {
    UseTables();
    LocalizedCaption* gone = MakeCaption("Gone", "signIn_btn");
    LocalizedCaption* kept = MakeCaption("Kept", "signIn_btn");
    runtime.Tick(kFrame);
    engine::Object::Destroy(gone->GetGameObject());
    // The frame completes the destruction, so the refresh below runs with one caption already
    // gone.
    runtime.Tick(kFrame);
    language = "Chinese";
    engine::ui::RefreshAllCaptions();
    EXPECT_EQ(Shown(kept), "登录");
}

TEST_F(CaptionTest, WithoutATextItReportsOnceAndKeepsRunning) {
    engine::Debug::SetStderrEnabled(false);
    engine::LogCapture log;
    GameObject* object = GameObject::Create("Bare");
    auto* caption = object->AddComponent<LocalizedCaption>();
    caption->SetKey("signIn_btn");
    runtime.Tick(kFrame);
    engine::ui::RefreshAllCaptions();
    engine::Debug::SetStderrEnabled(true);
    // SetKey, the frame and the refresh could each notice the absent Text, yet the message may
    // appear just once.
    EXPECT_EQ(log.Count("LocalizedCaption on /Bare has no Text"), 1u);
}

} // namespace
} // namespace ui_test
