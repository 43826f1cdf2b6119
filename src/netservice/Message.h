#pragma once

#include "netservice/Protocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace netservice {

// One decoded wire message: its kind and the whole map (kind under "k").
// A decoded message has passed the field checks of its kind, so readers may
// use the required fields' types without testing them again.
struct Message {
    MessageKind kind{};
    nlohmann::json body;
};

// Who may send a kind: the server decodes only client kinds, the client only
// server kinds.
enum class Sender : uint8_t { Client, Server };

// The largest message the client accepts from the server (room lists grow).
inline constexpr size_t kMaxServerMessageBytes = 256 * 1024;

// A map holding only the kind, ready for fields.
nlohmann::json MakeMessage(MessageKind kind);

// out is cleared first and keeps its capacity, so a reused buffer stops allocating.
void EncodeMessage(const nlohmann::json& body, std::vector<uint8_t>& out);

// A Stream message written by hand: the one message sent at the
// serialisation rate, so it must not allocate (the general encoder does).
// values holds numbers only.
void EncodeStreamMessage(int viewId, const nlohmann::json& values, std::vector<uint8_t>& out);

// Decodes and checks one message; nullopt for anything malformed, oversized,
// of an unknown kind, of the other side's kinds, or with a field out of bounds.
std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, Sender from);

// Whether a table is within the bounds of a property table (entries, keys,
// encoded bytes): what both sides check before they keep one.
bool IsBoundedProperties(const nlohmann::json& table);
// Merges update into table when the result stays bounded; false leaves table as it was.
bool MergeProperties(nlohmann::json& table, const nlohmann::json& update);

// Reads a required integer field of a decoded message.
int64_t IntField(const nlohmann::json& body, const char* name);
// Reads an optional field or the fallback when absent.
bool BoolField(const nlohmann::json& body, const char* name, bool fallback);
const std::string& StringField(const nlohmann::json& body, const char* name);

} // namespace netservice
