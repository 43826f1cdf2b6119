/*
 * Checks that the static PlayerPrefs calls act on whichever store Use installed last, and on a
 * process-wide default store once Use gets null. Values written to one store must stay out of the
 * other.
 */
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

TEST(PlayerPrefsTest, CallsGoToTheInstalledStoreAndFallBackToTheProcessStore) {
    PlayerPrefs::Use(nullptr);
    EXPECT_TRUE(PlayerPrefs::Store().Path().empty());
    PlayerPrefs::SetInt("firstStart", 1);

    std::unique_ptr<KeyValueStore> installed = KeyValueStore::OpenInMemory();
    // Use receives a bare pointer while the unique_ptr keeps ownership, so installed has to live
    // until the Use(nullptr) below.
    PlayerPrefs::Use(installed.get());
    EXPECT_EQ(&PlayerPrefs::Store(), installed.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("firstStart"));
    PlayerPrefs::SetFloat("Sensitivity", 0.5f);
    PlayerPrefs::SetString("localization", "English");
    PlayerPrefs::SetInt("Skin", 2);
    PlayerPrefs::DeleteKey("Skin");
    EXPECT_EQ(installed->GetFloat("Sensitivity"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("localization"), "English");
    EXPECT_EQ(PlayerPrefs::GetInt("Skin", 7), 7);

    PlayerPrefs::Use(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("firstStart"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Sensitivity"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("firstStart"));
    EXPECT_TRUE(installed->HasKey("localization"));
}

} // namespace
