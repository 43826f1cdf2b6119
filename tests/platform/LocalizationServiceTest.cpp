/*
 * Checks which language table the localization service loads, what it stores, and what text it
 * returns when a table or key is missing. The fixture writes small tables to a temporary content
 * root and backs PlayerPrefs with an in-memory store, then resets the service so that its next
 * Instance() call starts from both. Restart() imitates a new app run, in which the chosen language
 * can come back only through the stored key.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/TextProvider.h"
#include "platform/LocalizationService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform_test {
namespace {

using platform::LocalizationService;

// Content with three tables only, so other offered languages have none.
class LocalizationServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_Content.Path().empty());
        m_Content.Write("Localization/ChineseSimplified.csv", "key,text\nplay,开始\nquit,退出\n");
        m_Content.Write("Localization/English.csv", "key,text\nplay,Play\nquit,Quit\n");
        m_Content.Write("Localization/French.csv", "key,text\nplay,Jouer\nquit,Quitter\n");
        // Reachable only by a name that climbs out of Localization/.
        m_Content.Write("secret.csv", "key,text\nplay,PWNED\n");
        // Inside Localization/, yet reachable only by a name containing a separator. If either
        // decoy table were opened, "play" would return its text and the comparisons would fail.
        m_Content.Write("Localization/sub/English.csv", "key,text\nplay,PWNED\n");
        // The root is switched before the service is reset, so the next instance looks for its
        // tables here.
        m_Root = std::make_unique<ScopedContentRoot>(m_Content.Path());
        engine::PlayerPrefs::Use(m_Store.get());
        LocalizationService::Reset();
        engine::Debug::SetStderrEnabled(false);
    }
    void TearDown() override {
        engine::Debug::SetStderrEnabled(true);
        // The lookup is process-wide, so it is cleared before the service goes and later tests
        // don't inherit it.
        engine::ui::SetTextLookup(nullptr);
        LocalizationService::Reset();
        // PlayerPrefs must let go of the store before m_Store is destroyed with the fixture.
        engine::PlayerPrefs::Use(nullptr);
    }

    // A new app run: the service is made again from the stored key.
    LocalizationService& Restart() {
        LocalizationService::Reset();
        return LocalizationService::Instance();
    }

    // Members are destroyed in reverse order, so m_Root restores the previous content root before
    // this folder is deleted.
    TempDirectory m_Content;
    std::unique_ptr<ScopedContentRoot> m_Root;
    std::unique_ptr<engine::KeyValueStore> m_Store = engine::KeyValueStore::OpenInMemory();
};

TEST_F(LocalizationServiceTest, FirstStartUsesTheDefaultWithoutStoringIt) {
    LocalizationService& service = LocalizationService::Instance();
    EXPECT_EQ(service.CurrentLanguage(), "ChineseSimplified");
    EXPECT_EQ(service.GetText("play"), "开始");
    // The default stays unstored, so a missing key still means that no language was chosen.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("localization"));
}

TEST_F(LocalizationServiceTest, ChosenLanguageIsStoredAndSurvivesARestart) {
    LocalizationService::Instance().SetCurrentLanguage("French");
    EXPECT_EQ(engine::PlayerPrefs::GetString("localization"), "French");
    EXPECT_EQ(LocalizationService::Instance().GetText("quit"), "Quitter");

    LocalizationService& again = Restart();
    EXPECT_EQ(again.CurrentLanguage(), "French");
    EXPECT_EQ(again.GetText("play"), "Jouer");
}

TEST_F(LocalizationServiceTest, OfferedLanguageWithoutATableFallsBackToTheDefault) {
    LocalizationService& service = LocalizationService::Instance();
    // Starting from English tells a fallback to the default apart from simply keeping the previous
    // language.
    service.SetCurrentLanguage("English");
    engine::LogCapture log;
    service.SetCurrentLanguage("German");
    EXPECT_EQ(service.CurrentLanguage(), "ChineseSimplified");
    // The fallback is stored too, so the next run doesn't ask for the missing table again.
    EXPECT_EQ(engine::PlayerPrefs::GetString("localization"), "ChineseSimplified");
    EXPECT_EQ(service.GetText("play"), "开始");
    EXPECT_TRUE(log.Contains("German"));
}

struct TamperedCase {
    const char* stored;
};

// A stored name is outside input: only the nine names ever reach a path, so
// each of these falls back (and is corrected in the store) without opening
// anything outside Localization/.
TEST_F(LocalizationServiceTest, TamperedStoredLanguageFallsBackWithoutLeavingTheFolder) {
    // Joined naively into a path, "../secret" would give Localization/../secret.csv and
    // "sub/English" the nested decoy. The others come close to an offered name through case, a
    // trailing space, an added folder or extension, or a path that normalises to French, and must
    // be refused just the same.
    const TamperedCase cases[] = {
        {"../secret"},   {"sub/English"},         {"english"},    {"French "},
        {"/etc/passwd"}, {"Localization/French"}, {"French.csv"}, {"ChineseSimplified/../French"},
    };
    for (const TamperedCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before Restart(), because the new instance reads the key when it is made.
        engine::PlayerPrefs::SetString("localization", c.stored);
        LocalizationService& service = Restart();
        EXPECT_EQ(service.CurrentLanguage(), "ChineseSimplified");
        EXPECT_EQ(service.GetText("play"), "开始");
        EXPECT_EQ(engine::PlayerPrefs::GetString("localization"), "ChineseSimplified");
    }
}

TEST_F(LocalizationServiceTest, FallbackTexts) {
    LocalizationService& service = LocalizationService::Instance();
    // The missing key appears in the text, so a gap can be traced from the screen.
    EXPECT_EQ(service.GetText("missing_key"), "[ERROR KEY missing_key]");
    EXPECT_EQ(service.GetText(""), "[EMPTY]");
}

TEST_F(LocalizationServiceTest, MissingDefaultTableStillAnswersEveryKey) {
    TempDirectory empty;
    // Overrides the fixture's root for this test only. It is declared after empty, so the root is
    // restored before that folder is removed.
    ScopedContentRoot root(empty.Path());
    engine::PlayerPrefs::SetString("localization", "French");
    engine::LogCapture log;
    LocalizationService& service = Restart();
    EXPECT_EQ(service.CurrentLanguage(), "ChineseSimplified");
    // Neither French nor the default has a table here, so even a key the fixture's tables contain
    // gets the error text.
    EXPECT_EQ(service.GetText("play"), "[ERROR KEY play]");
    EXPECT_TRUE(log.Contains("Localization/ChineseSimplified.csv"));
}

TEST_F(LocalizationServiceTest, ShippedTablesLoadFromTheContentFolder) {
    ScopedContentRoot root(SourcePath("content"));
    LocalizationService& service = Restart();
    EXPECT_EQ(service.GetText("signIn_btn"), "登录");
    // Unlike in the fixture's content, German has a table here, so the choice holds instead of
    // falling back.
    service.SetCurrentLanguage("German");
    EXPECT_EQ(service.GetText("signOut_btn"), "Abmelden");
    EXPECT_EQ(service.CurrentLanguage(), "German");
}

} // namespace
} // namespace platform_test
