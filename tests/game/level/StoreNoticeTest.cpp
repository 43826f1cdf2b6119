/*
 * Checks that a damaged progress store is reported on screen once, with its text, for a limited
 * time, and that a sound store reports nothing. The damaged case writes junk into a file in a
 * fresh temporary directory and makes that file the active store.
 */
#include "LevelFixture.h"

#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"
#include "game/level/StoreNotice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace level_test {
namespace {

class StoreNoticeTest : public LevelFixture {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "parkour-notice-XXXXXX").string();
        // mkdtemp fills in the trailing X characters in place, so pattern must be writable and
        // holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Directory = pattern;
    }
    void TearDown() override {
        // PlayerPrefs must move back to the fixture's store before the damaged one is destroyed,
        // or it would keep a dangling pointer.
        engine::PlayerPrefs::Use(store.get());
        m_Damaged.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_Directory, ec);
    }
    // A store file that cannot be read at all, opened as the game would.
    void UseDamagedStore() {
        const std::string path = m_Directory + "/prefs.db";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the file is opened as a store.
        std::ofstream(path) << "not a store";
        m_Damaged = engine::KeyValueStore::OpenFile(path);
        engine::PlayerPrefs::Use(m_Damaged.get());
    }

private:
    std::string m_Directory;
    std::unique_ptr<engine::KeyValueStore> m_Damaged;
};

TEST_F(StoreNoticeTest, DamagedStoreIsToldOnScreenOnceForAFewSeconds) {
    UseDamagedStore();
    engine::Handle<engine::GameObject> notice(game::StoreNotice::ShowIfAny());
    ASSERT_NE(notice.Get(), nullptr);
    EXPECT_NE(notice.Get()->GetComponent<engine::ui::Canvas>(), nullptr);
    const auto* text = notice.Get()->GetComponentInChildren<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Your saved progress was damaged and could not be recovered.");
    EXPECT_EQ(game::StoreNotice::ShowIfAny(), nullptr) << "once";

    // Looks half a second before the notice is due to go and half a second after, so frame
    // rounding cannot decide the result.
    Frames(static_cast<int>(game::StoreNotice::kSeconds * 60) - 30);
    EXPECT_NE(notice.Get(), nullptr);
    Frames(60);
    EXPECT_EQ(notice.Get(), nullptr);
}

TEST_F(StoreNoticeTest, SoundStoreShowsNothing) {
    EXPECT_EQ(game::StoreNotice::ShowIfAny(), nullptr);
}

} // namespace
} // namespace level_test
