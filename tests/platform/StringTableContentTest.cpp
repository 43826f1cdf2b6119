/*
 * Compares the shipped caption tables with the content that uses them and with a second CSV
 * reader. Content JSON is walked for caption keys, every offered language's table is read from the
 * source tree, and the tests then compare keys and texts across the two. Reads and parses in the
 * helpers report through EXPECT, so a bad file fails the test while the remaining files are still
 * examined. The last test runs a Python reference over the same files and matches its answers to
 * ours by position.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "platform/Languages.h"
#include "platform/LocalizationService.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace platform_test {
namespace {

using Json = nlohmann::json;

// Keys the game's code sets on captions (the rest come from content).
const char* const kCodeKeys[] = {"loadingtext", "createGame_btn", "choose_btn",
                                 "chosen_btn",  "signIn_btn",     "signOut_btn"};

// Walks the tree depth first and adds to the set without clearing it, so one set can gather the
// keys of many files. A caption does not end the walk: its children are visited too, which finds
// captions nested inside captions.
void CollectCaptionKeys(const Json& json, std::set<std::string>& keys) {
    if (json.is_object()) {
        const auto type = json.find("type");
        if (type != json.end() && *type == "LocalizedCaption") {
            // The string check comes first because get<std::string>() throws on a value of another
            // type.
            if (const auto key = json.find("key"); key != json.end() && key->is_string()) {
                keys.insert(key->get<std::string>());
            }
            // A template override: {"type": ..., "fields": {"key": ...}}.
            if (const auto fields = json.find("fields"); fields != json.end()) {
                // Looking up a key in a JSON value that is not an object gives end(), so a
                // "fields" of another type is passed over.
                if (const auto key = fields->find("key");
                    key != fields->end() && key->is_string()) {
                    keys.insert(key->get<std::string>());
                }
            }
        }
    }
    // Arrays and objects only: iterating a scalar yields the scalar itself once, so without this
    // guard the recursion would never end.
    if (json.is_structured()) {
        for (const Json& child : json) {
            CollectCaptionKeys(child, keys);
        }
    }
}

std::set<std::string> ContentCaptionKeys() {
    std::set<std::string> keys;
    std::error_code ec;
    for (const char* folder : {"scenes", "templates", "presets"}) {
        const std::filesystem::path dir = SourcePath(std::string("content/") + folder);
        // With an error code the query reports an absent folder as false instead of throwing, so
        // content that lacks one of the three folders is accepted.
        if (!std::filesystem::is_directory(dir, ec)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            std::string text;
            EXPECT_TRUE(engine::ReadTextFile(entry.path().string(), text)) << entry.path();
            // With exceptions turned off, bad JSON becomes a discarded value. The check below
            // reports it, and the collector adds nothing for it because it is neither an object
            // nor an array.
            const Json json = Json::parse(text, nullptr, false);
            EXPECT_FALSE(json.is_discarded()) << entry.path() << " does not parse";
            CollectCaptionKeys(json, keys);
        }
    }
    return keys;
}

// The relative path comes from platform::StringTablePath, so these tests follow any change made to
// it there.
std::string TableFile(std::string_view language) {
    return SourcePath("content/" + platform::StringTablePath(language));
}

// A failed read is recorded but does not stop the caller, which still gets a table back. The
// language is passed to Parse as the source name to use in its log lines.
platform::StringTable ReadTable(std::string_view language) {
    std::string text;
    EXPECT_TRUE(engine::ReadTextFile(TableFile(language), text)) << language;
    platform::StringTable table;
    table.Parse(text, language);
    return table;
}

TEST(StringTables, EveryLanguageHasEveryKeyTheGameUses) {
    std::set<std::string> required = ContentCaptionKeys();
    required.insert(std::begin(kCodeKeys), std::end(kCodeKeys));
    for (std::string_view language : platform::kOfferedLanguages) {
        const platform::StringTable table = ReadTable(language);
        for (const std::string& key : required) {
            const std::string* text = table.Find(key);
            // An empty text counts as missing, just like an absent key. The null test must stay
            // first, since Find returns a null pointer for an unknown key.
            EXPECT_TRUE(text != nullptr && !text->empty())
                << language << " lacks a text for \"" << key << "\"";
        }
    }
}

// Stricter than the check against the content: the key sets must be equal, so a key that a
// translation has and English lacks fails too.
TEST(StringTables, AllLanguagesHaveTheSameKeys) {
    const platform::StringTable reference = ReadTable("English");
    for (std::string_view language : platform::kOfferedLanguages) {
        const platform::StringTable table = ReadTable(language);
        std::set<std::string> keys;
        std::set<std::string> expected;
        for (const auto& [key, text] : table.Entries()) {
            keys.insert(key);
        }
        for (const auto& [key, text] : reference.Entries()) {
            expected.insert(key);
        }
        EXPECT_EQ(keys, expected) << language;
    }
}

TEST(StringTables, TranslatedRatherThanCopiedFromEnglish) {
    const platform::StringTable english = ReadTable("English");
    for (std::string_view language : platform::kOfferedLanguages) {
        if (language == "English") {
            continue;
        }
        const platform::StringTable table = ReadTable(language);
        size_t copies = 0;
        for (const auto& [key, text] : table.Entries()) {
            // A key that English lacks gives a null pointer and is not counted as a copy.
            const std::string* original = english.Find(key);
            copies += original != nullptr && *original == text ? 1 : 0;
        }
        // A shared word ("OK") may match; a table mostly equal to English is a copy.
        EXPECT_LT(copies * 4, table.Size()) << language << " repeats English texts";
    }
}

// Our reader and Python's csv module, with the same layout rules, must agree
// on every shipped table and on a fixture of awkward CSV.
TEST(StringTables, OurReaderAgreesWithPythonsCsvModule) {
    // The order matters: the reference's answer i is compared with file i, the fixture first and
    // then the languages.
    std::vector<std::string> files = {SourcePath("tests/platform/fixtures/tricky.csv")};
    for (std::string_view language : platform::kOfferedLanguages) {
        files.push_back(TableFile(language));
    }
    std::string output;
    ASSERT_TRUE(RunReference("table", files, output)) << "python3 reference failed";
    const Json references = Json::parse(output, nullptr, false);
    // Guards the indexing below, which needs one answer for each file.
    ASSERT_TRUE(references.is_array() && references.size() == files.size()) << output;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const Json& reference = references[i];
        SCOPED_TRACE(file);
        ASSERT_TRUE(reference.is_object());

        std::string text;
        ASSERT_TRUE(engine::ReadTextFile(file, text));
        // The capture must exist before Parse runs to see its log lines. Stderr is off only around
        // the parse, and nothing in between can return early and leave it off.
        engine::Debug::SetStderrEnabled(false);
        engine::LogCapture log;
        platform::StringTable table;
        table.Parse(text, file);
        engine::Debug::SetStderrEnabled(true);

        // Starts as an empty object because a default Json is null, which would not equal {} for a
        // table without entries.
        Json ours = Json::object();
        for (const auto& [key, value] : table.Entries()) {
            ours[key] = value;
        }
        EXPECT_EQ(ours, reference["texts"]);
        Json duplicates = Json::array();
        for (const std::string& line : log.Lines()) {
            const std::string prefix = "Key ";
            const std::string suffix = " already exist";
            // Cuts the key out of the log line: "Key play_btn already exist" has 26 characters,
            // less 4 and 14 leaves the 8 of play_btn. Rewording that message breaks this
            // comparison.
            if (line.starts_with(prefix) && line.ends_with(suffix)) {
                duplicates.push_back(
                    line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()));
            }
        }
        // Arrays compare in order and with repeats, so both readers must report the same
        // duplicates in the same sequence.
        EXPECT_EQ(duplicates, reference["duplicates"]);
    }
}

} // namespace
} // namespace platform_test
