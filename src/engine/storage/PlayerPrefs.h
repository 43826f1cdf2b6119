#pragma once

#include "engine/storage/KeyValueStore.h"

#include <string>
#include <string_view>

namespace engine {

// The process-wide store that game code reads and writes. The app installs
// the store of the user's data directory at start; until then (and in tests
// that install nothing) a process-wide in-memory store is used.
namespace PlayerPrefs {

// Does not take ownership; the store must outlive its use. nullptr goes back
// to the in-memory store.
void Use(KeyValueStore* store);
KeyValueStore& Store();

int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Writes what was kept while another process held the file.
void Save();
// What the player should be told about the store, once (see
// KeyValueStore::TakeNotice); empty when there is nothing.
std::string TakeNotice();

} // namespace PlayerPrefs
} // namespace engine
