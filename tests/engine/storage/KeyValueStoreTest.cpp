/*
 * Checks the typed key-value interface against a file-backed and an in-memory store, so both keep
 * the same behaviour. One table of keys and values drives the write, read and listing checks, and
 * small helpers map a variant's held type to the matching setter, getter and entry type. The
 * parameterised fixture picks the kind of store, while separate tests cover what applies to one
 * kind only: values kept across a reopen, and memory stores that share nothing.
 */
#include "engine/storage/KeyValueStore.h"

#include "StorageFixture.h"

#include "engine/core/Log.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using engine::KeyValueStore;
using Type = KeyValueStore::Entry::Type;
using Value = std::variant<int, float, std::string>;

// Defaults that no case stores, so a wrongly typed read is visible.
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = 2.5f;
// Differs from the getters' own empty default, so a stored empty string can be told from a read
// that fell back.
const std::string kStringDefault = "default";

// A key with the value to store under it; the variant's alternative decides which setter runs and
// which type is expected back.
struct TypedCase {
    const char* name;
    std::string key;
    Value value;
};

// Keys must stay distinct, because the tests compare the number of entries with the number of
// rows. The list covers numeric limits, text that looks like a number and must stay text, and keys
// holding SQL or wildcard characters that must be taken literally.
const std::vector<TypedCase>& TypedCases() {
    static const std::vector<TypedCase> cases = {
        {"int", "Intro", 3},
        {"int zero", "Ch", 0},
        {"int min", "min", std::numeric_limits<int>::min()},
        {"int max", "max", std::numeric_limits<int>::max()},
        {"float tenth", "level1time", 0.1f},
        {"float negative zero", "negzero", -0.0f},
        {"float max", "big", std::numeric_limits<float>::max()},
        {"float denormal", "tiny", std::numeric_limits<float>::denorm_min()},
        {"float infinity", "inf", -std::numeric_limits<float>::infinity()},
        {"float nan", "nan", std::numeric_limits<float>::quiet_NaN()},
        {"string", "Nickname", std::string("Player 1")},
        {"string empty", "Mark", std::string()},
        {"string of digits", "digits", std::string("123")},
        {"string of a float", "floaty", std::string("1.5")},
        {"string utf8", "localization", std::string("简体中文 «ü»")},
        {"string with quotes", "quote", std::string("it's \"quoted\" ''; --")},
        {"string long", "long", std::string(100000, 'z')},
        {"hostile key", "x'); DROP TABLE kv;--", 1},
        {"key with wildcards", "%_*?", std::string("w")},
        {"empty key", "", 5},
        {"utf8 key", "关卡", 0.75f},
    };
    return cases;
}

// Lets floats be compared exactly: -0.0f equals 0.0f under ==, yet their bits are 0x80000000 and
// 0.
uint32_t BitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The last branch takes whatever is neither int nor float, so a new alternative in Value needs its
// own branch here and in Set.
Type TypeOf(const Value& value) {
    return std::holds_alternative<int>(value)     ? Type::Int
           : std::holds_alternative<float>(value) ? Type::Float
                                                  : Type::String;
}

void Set(KeyValueStore& store, const std::string& key, const Value& value) {
    // get_if yields null when another alternative is held, so exactly one setter runs.
    if (const int* i = std::get_if<int>(&value)) {
        store.SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

// The stored type reads back exactly; the two other typed reads give their default.
void ExpectReadsBack(const KeyValueStore& store, const TypedCase& row) {
    SCOPED_TRACE(row.name);
    const Type type = TypeOf(row.value);
    EXPECT_TRUE(store.HasKey(row.key));
    EXPECT_EQ(store.GetInt(row.key, kIntDefault),
              type == Type::Int ? std::get<int>(row.value) : kIntDefault);
    // For a row of another type the expected value is the default, so the same comparison serves
    // both outcomes. The row 0.1f expects 0.1f, while the int row 3 expects 2.5f.
    const float expectedFloat = type == Type::Float ? std::get<float>(row.value) : kFloatDefault;
    const float readFloat = store.GetFloat(row.key, kFloatDefault);
    // A NaN never equals itself, and only its being a NaN is required, not its exact bits.
    if (std::isnan(expectedFloat)) {
        EXPECT_TRUE(std::isnan(readFloat));
    } else {
        EXPECT_EQ(BitsOf(readFloat), BitsOf(expectedFloat));
    }
    EXPECT_EQ(store.GetString(row.key, kStringDefault),
              type == Type::String ? std::get<std::string>(row.value) : kStringDefault);
}

enum class StoreKind { File, Memory };

class KeyValueStoreTest : public storage_test::TempDirectoryTest,
                          public ::testing::WithParamInterface<StoreKind> {
protected:
    // For a file, repeated calls within one test name the same path; for memory, each call gives a
    // separate store.
    std::unique_ptr<KeyValueStore> Open() {
        return GetParam() == StoreKind::File ? KeyValueStore::OpenFile(PathOf("prefs.db"))
                                             : KeyValueStore::OpenInMemory();
    }
};

TEST_P(KeyValueStoreTest, TypedValuesReadBackAndOtherTypesReadTheDefault) {
    engine::LogCapture log;
    std::unique_ptr<KeyValueStore> store = Open();
    // All rows are written before the first read, so a key that disturbed another, for instance
    // through a wildcard or a quote, would show up below.
    for (const TypedCase& row : TypedCases()) {
        Set(*store, row.key, row.value);
    }
    for (const TypedCase& row : TypedCases()) {
        ExpectReadsBack(*store, row);
    }

    // Entries lists every case once, sorted by key, with its type.
    const std::vector<KeyValueStore::Entry> entries = store->Entries();
    // Equal counts, together with finding each distinct key below, prove that no key is missing,
    // doubled or extra.
    ASSERT_EQ(entries.size(), TypedCases().size());
    // std::string compares bytes as unsigned values, so the empty key comes first, capitals
    // precede small letters, and the UTF-8 key comes last.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    for (const TypedCase& row : TypedCases()) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const auto& e) { return e.key == row.key; });
        // Fatal, because the next line dereferences the iterator.
        ASSERT_NE(found, entries.end()) << row.name;
        EXPECT_EQ(found->type, TypeOf(row.value)) << row.name;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(KeyValueStoreTest, AbsentKeyReadsTheDefault) {
    std::unique_ptr<KeyValueStore> store = Open();
    EXPECT_FALSE(store->HasKey("Skin"));
    // The first three reads pass no default and so pin the built-in ones; the next three pass
    // their own.
    EXPECT_EQ(store->GetInt("Skin"), 0);
    EXPECT_EQ(store->GetFloat("Sensitivity"), 0.0f);
    EXPECT_EQ(store->GetString("Mark"), "");
    EXPECT_EQ(store->GetInt("Skin", 4), 4);
    EXPECT_EQ(store->GetFloat("Sensitivity", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("Mark", "none"), "none");
    EXPECT_TRUE(store->Entries().empty());
}

TEST_P(KeyValueStoreTest, SettingAnotherTypeReplacesTheKey) {
    std::unique_ptr<KeyValueStore> store = Open();
    store->SetInt("Controller", 2);
    // The text "3" must not be converted: the int read falls back to -7 instead of giving 3.
    store->SetString("Controller", "3");
    EXPECT_EQ(store->GetInt("Controller", kIntDefault), kIntDefault);
    EXPECT_EQ(store->GetString("Controller"), "3");
    store->SetFloat("Controller", 0.5f);
    EXPECT_EQ(store->GetString("Controller", kStringDefault), kStringDefault);
    EXPECT_EQ(store->GetFloat("Controller"), 0.5f);
    store->SetInt("Controller", 9);
    EXPECT_EQ(store->GetFloat("Controller", kFloatDefault), kFloatDefault);
    EXPECT_EQ(store->GetInt("Controller"), 9);
    // After four sets in three types one entry remains, so a key is unique across types rather
    // than once per type.
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->Entries()[0].type, Type::Int);
    EXPECT_EQ(store->Entries()[0].intValue, 9);
}

TEST_P(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllRemovesEverything) {
    std::unique_ptr<KeyValueStore> store = Open();
    store->SetInt("Towers", 1);
    store->SetFloat("floatX", 0.25f);
    store->SetString("x'); DROP TABLE kv;--", "y");
    store->DeleteKey("floatX");
    // Deleting an absent key must do nothing, and the reads below confirm the other keys are
    // untouched.
    store->DeleteKey("never set");
    EXPECT_FALSE(store->HasKey("floatX"));
    EXPECT_EQ(store->GetFloat("floatX", kFloatDefault), kFloatDefault);
    EXPECT_EQ(store->GetInt("Towers"), 1);
    // The key contains a quote and a DROP statement; reading it back shows it was handled as data,
    // with the table intact.
    EXPECT_EQ(store->GetString("x'); DROP TABLE kv;--"), "y");

    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->HasKey("Towers"));
    store->SetInt("Towers", 2); // still usable afterwards
    EXPECT_EQ(store->GetInt("Towers"), 2);
}

TEST_P(KeyValueStoreTest, TypedReadsDoNotAllocate) {
    std::unique_ptr<KeyValueStore> store = Open();
    store->SetInt("FPSLock", 1);
    store->SetFloat("Sensitivity", 0.5f);
    int sum = 0;
    float total = 0.0f;
    // Starts counting only after the store is open and filled, since the opening and the sets may
    // allocate.
    testing_support::AllocationScope scope;
    for (int frame = 0; frame < 100; ++frame) {
        // Gamepad is never set, so the lookup of a missing key is measured too and adds 0; the sum
        // is 100 times 1.
        sum += store->GetInt("FPSLock") + (store->HasKey("Gamepad") ? 1 : 0);
        total += store->GetFloat("Sensitivity");
    }
    // Read before the other checks, so that their work cannot enter the count.
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(sum, 100);
    // An exact comparison works here, because 0.5 and its sums up to 50 are represented exactly in
    // a float.
    EXPECT_EQ(total, 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreTest,
                         ::testing::Values(StoreKind::File, StoreKind::Memory),
                         [](const ::testing::TestParamInfo<StoreKind>& param) {
                             // The returned text becomes the last part of the test name, so it may
                             // hold only letters, digits and underscores.
                             return param.param == StoreKind::File ? "File" : "Memory";
                         });

using KeyValueStoreFileTest = storage_test::TempDirectoryTest;

TEST_F(KeyValueStoreFileTest, ValuesSurviveReopening) {
    const std::string path = PathOf("prefs.db");
    {
        // The inner scope destroys this store before the path is opened again, so the reads below
        // depend on the file and not on shared memory.
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        EXPECT_EQ(store->Path(), path);
        for (const TypedCase& row : TypedCases()) {
            Set(*store, row.key, row.value);
        }
        // Set and then deleted in the same session: the deletion has to persist too, and the entry
        // count below would expose a leftover.
        store->SetInt("floatY", 1);
        store->DeleteKey("floatY");
    }
    engine::LogCapture log;
    std::unique_ptr<KeyValueStore> reopened = KeyValueStore::OpenFile(path);
    for (const TypedCase& row : TypedCases()) {
        ExpectReadsBack(*reopened, row);
    }
    EXPECT_FALSE(reopened->HasKey("floatY"));
    EXPECT_EQ(reopened->Entries().size(), TypedCases().size());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(KeyValueStoreMemoryTest, InMemoryStoresAreSeparateAndHaveNoPath) {
    std::unique_ptr<KeyValueStore> first = KeyValueStore::OpenInMemory();
    std::unique_ptr<KeyValueStore> second = KeyValueStore::OpenInMemory();
    // Written to one store only, so finding it in the other would mean that both use a common
    // database.
    first->SetInt("Skin", 3);
    EXPECT_FALSE(second->HasKey("Skin"));
    EXPECT_TRUE(first->Path().empty());
}

} // namespace
