/*
 * Carries a flat run of numbers into a json array, or back out of either a json array or values
 * still in msgpack. A Begin call picks the pass by setting one target or source and clearing the
 * others, and the read helpers then branch on m_Reading. The position moves only after a whole
 * read succeeds, so a failed read can be tried again as another type. Targets and sources are
 * borrowed and must outlive the pass.
 */
#include "netservice/NetStream.h"

#include "netservice/MsgpackCursor.h"

#include <bit>

namespace netservice {

void NetStream::BeginWrite(nlohmann::json& target) {
    m_Writing = true;
    m_Reading = nullptr;
    m_Encoded = {};
    m_EncodedCount = 0;
    if (!target.is_array()) {
        target = nlohmann::json::array();
    }
    target.clear(); // keeps the array's capacity
    m_Target = &target;
    m_Next = 0;
}

void NetStream::BeginRead(const nlohmann::json& values) {
    m_Writing = false;
    m_Target = nullptr;
    m_Reading = &values;
    m_Encoded = {};
    m_EncodedCount = 0;
    m_Next = 0;
}

void NetStream::BeginRead(std::span<const uint8_t> values, size_t count) {
    m_Writing = false;
    m_Target = nullptr;
    m_Reading = nullptr;
    m_Encoded = values;
    m_EncodedCount = count;
    m_EncodedPos = 0;
    m_Next = 0;
}

void NetStream::Write(float value) {
    // Outside a write pass there is no target, and the value is dropped.
    if (m_Target != nullptr) {
        m_Target->push_back(value);
    }
}
void NetStream::Write(int value) {
    if (m_Target != nullptr) {
        m_Target->push_back(value);
    }
}
void NetStream::Write(const Vec3& value) {
    WriteFloats(value);
}
void NetStream::Write(const Quat& value) {
    WriteFloats(value);
}

// Vectors go flat, so a write pass only stores numbers into the reused array.
template <size_t N> void NetStream::WriteFloats(const std::array<float, N>& v) {
    // Nothing marks where a vector starts, so the reader must ask for the same shapes in the same
    // order as they were written.
    for (float f : v) {
        Write(f);
    }
}

size_t NetStream::Left() const {
    if (m_Reading != nullptr) {
        return m_Next < m_Reading->size() ? m_Reading->size() - m_Next : 0;
    }
    // The count is the caller's word and is not checked against the bytes; if those end early,
    // Peek fails instead.
    return m_Next < m_EncodedCount ? m_EncodedCount - m_Next : 0;
}

// Both passes convert as the json reader does (get<float>, get<int>), so a
// view reads the same numbers whichever pass the client ran. at is the index
// (json) or the byte offset (encoded) of the value and moves past it.
bool NetStream::Peek(size_t& at, float& out) const {
    if (m_Reading != nullptr) {
        const nlohmann::json& e = (*m_Reading)[at];
        if (!e.is_number()) {
            return false;
        }
        out = e.get<float>();
        ++at;
        return true;
    }
    msgpack::Cursor in(m_Encoded.subspan(at));
    msgpack::Head head;
    if (!in.ReadHead(head)) {
        return false;
    }
    switch (head.type) {
    case msgpack::Head::Type::Unsigned:
        out = static_cast<float>(head.value);
        break;
    case msgpack::Head::Type::Signed:
        // The bits go back to signed first; cast straight to float, -1 would read as about 1.8e19.
        out = static_cast<float>(static_cast<int64_t>(head.value));
        break;
    case msgpack::Head::Type::Float:
        out = head.floatBytes == 4 ? std::bit_cast<float>(static_cast<uint32_t>(head.value))
                                   : static_cast<float>(std::bit_cast<double>(head.value));
        break;
    default:
        return false;
    }
    // The cursor started at the value, so its position is the size consumed: 5 bytes for a 4-byte
    // float with its tag, 1 for a small integer.
    at += in.Pos();
    return true;
}

bool NetStream::Peek(size_t& at, int& out) const {
    if (m_Reading != nullptr) {
        const nlohmann::json& e = (*m_Reading)[at];
        // A float is refused here rather than truncated, as in the encoded branch below.
        if (!e.is_number_integer()) {
            return false;
        }
        out = e.get<int>();
        ++at;
        return true;
    }
    msgpack::Cursor in(m_Encoded.subspan(at));
    msgpack::Head head;
    if (!in.ReadHead(head)) {
        return false;
    }
    if (head.type == msgpack::Head::Type::Unsigned) {
        out = static_cast<int>(head.value);
    } else if (head.type == msgpack::Head::Type::Signed) {
        out = static_cast<int>(static_cast<int64_t>(head.value));
    } else {
        return false;
    }
    at += in.Pos();
    return true;
}

size_t NetStream::At() const {
    return m_Reading != nullptr ? m_Next : m_EncodedPos;
}

void NetStream::Advance(size_t values, size_t at) {
    m_Next += values;
    // A json pass needs only the index, while an encoded pass tracks the value count and the byte
    // offset together.
    if (m_Reading == nullptr) {
        m_EncodedPos = at;
    }
}

bool NetStream::Read(float& out) {
    size_t at = At();
    if (Left() == 0 || !Peek(at, out)) {
        return false;
    }
    Advance(1, at);
    return true;
}

bool NetStream::Read(int& out) {
    size_t at = At();
    if (Left() == 0 || !Peek(at, out)) {
        return false;
    }
    Advance(1, at);
    return true;
}

bool NetStream::Read(Vec3& out) {
    return ReadFloats(out);
}
bool NetStream::Read(Quat& out) {
    return ReadFloats(out);
}

template <size_t N> bool NetStream::ReadFloats(std::array<float, N>& v) {
    if (Left() < N) {
        return false;
    }
    size_t at = At();
    // Read into a local first: if the third of three values is a string, the first two must not
    // reach v.
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i) {
        if (!Peek(at, values[i])) {
            return false;
        }
    }
    v = values;
    Advance(N, at);
    return true;
}

} // namespace netservice
