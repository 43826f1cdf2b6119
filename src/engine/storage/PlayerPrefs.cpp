/*
 * Forwards each call to one shared KeyValueStore, looked up again through Store() every time, so a
 * Use() takes effect from the next call. Values set before that stay in the earlier store; nothing
 * is copied across.
 */
#include "engine/storage/PlayerPrefs.h"

namespace engine::PlayerPrefs {
namespace {

KeyValueStore* g_Installed = nullptr;

KeyValueStore& Fallback() {
    // Created on the first call that finds no installed store, then kept until the process ends,
    // so values set here are back after a later Use(nullptr).
    static std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    return *store;
}

} // namespace

void Use(KeyValueStore* store) {
    g_Installed = store;
}

KeyValueStore& Store() {
    return g_Installed != nullptr ? *g_Installed : Fallback();
}

int GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

void SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}

void SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

bool HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

void DeleteAll() {
    Store().DeleteAll();
}

void Save() {
    Store().Save();
}

std::string TakeNotice() {
    return Store().TakeNotice();
}

} // namespace engine::PlayerPrefs
