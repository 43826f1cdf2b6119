/*
 * Holds the current language and its string table and keeps the two in step with the stored
 * preference and the captions. A language change runs in a fixed order: choose a name, load its
 * table, store the name, then refresh the captions, which read the new table through GetText. When
 * even the default table cannot be read, the table is emptied, so captions show error markers
 * instead of the previous language's text.
 */
#include "platform/LocalizationService.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/CaptionBinding.h"
#include "platform/Languages.h"

#include <memory>

namespace platform {
namespace {

std::unique_ptr<LocalizationService>& Shared() {
    static std::unique_ptr<LocalizationService> service;
    return service;
}

// Stored values are outside input: show a bounded, printable excerpt only.
std::string Excerpt(std::string_view value) {
    constexpr size_t kMax = 40;
    std::string out;
    for (char c : value.substr(0, kMax)) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative and turn into '?'.
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    }
    if (value.size() > kMax) {
        out += "...";
    }
    return out;
}

} // namespace

// Does not check the name itself; LoadTable's callers pass offered names only. "German" gives
// "Localization/German.csv".
std::string StringTablePath(std::string_view language) {
    return "Localization/" + std::string(language) + ".csv";
}

LocalizationService& LocalizationService::Instance() {
    auto& shared = Shared();
    if (!shared) {
        // Not make_unique: the constructor is private.
        shared.reset(new LocalizationService());
        // The shared pointer is already set here, so a caption lookup that calls Instance() during
        // the refresh below finds this object instead of creating a second one.
        if (engine::PlayerPrefs::HasKey(kStoredKey)) {
            shared->SetCurrentLanguage(engine::PlayerPrefs::GetString(kStoredKey));
        } else {
            shared->m_Current = std::string(kDefaultLanguage);
            if (!shared->LoadTable(kDefaultLanguage)) {
                shared->m_Table.Clear();
            }
            ShowLanguageInCaptions();
        }
    }
    return *shared;
}

void LocalizationService::Reset() {
    Shared().reset();
}

void LocalizationService::SetCurrentLanguage(std::string_view name) {
    // The requested name is copied because a fallback may replace it before it is stored.
    std::string chosen(name);
    if (!IsOfferedLanguage(name)) {
        engine::Debug::LogFormat("language \"{}\" is not offered: using {}", Excerpt(name),
                                 kDefaultLanguage);
        chosen = std::string(kDefaultLanguage);
        if (!LoadTable(chosen)) {
            m_Table.Clear();
        }
    } else if (!LoadTable(chosen)) {
        // The message is for a real switch of language; when the default itself fails, LoadTable
        // has already logged it.
        if (chosen != kDefaultLanguage) {
            engine::Debug::LogFormat("{} has no string table: using {}", chosen, kDefaultLanguage);
            chosen = std::string(kDefaultLanguage);
        }
        if (!LoadTable(chosen)) {
            m_Table.Clear();
        }
    }
    // The name and table must both be final before the captions are refreshed, since the refresh
    // asks for their texts.
    m_Current = std::move(chosen);
    engine::PlayerPrefs::SetString(kStoredKey, m_Current);
    ShowLanguageInCaptions();
}

// Returns a copy, so the text stays valid when a language change replaces the table.
std::string LocalizationService::GetText(std::string_view key) const {
    if (key.empty()) {
        return "[EMPTY]";
    }
    if (const std::string* text = m_Table.Find(key)) {
        return *text;
    }
    return fmt::format("[ERROR KEY {}]", key);
}

// True means the file was read; what Parse makes of its contents does not affect the result.
bool LocalizationService::LoadTable(std::string_view language) {
    const std::string relative = StringTablePath(language);
    std::string text;
    if (!engine::ReadTextFile(engine::ContentPaths::Resolve(relative), text)) {
        engine::Debug::LogFormat("{}: cannot read the string table", relative);
        return false;
    }
    m_Table.Parse(text, relative);
    return true;
}

} // namespace platform
