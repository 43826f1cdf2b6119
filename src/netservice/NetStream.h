#pragma once

#include "netservice/NetTypes.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <span>

namespace netservice {

// The values one serialisation of a network view carries, in order. The
// owner's copy writes, every other copy reads the same values back. The
// client reuses one stream, so steady streaming does not allocate.
class NetStream {
public:
    bool IsWriting() const { return m_Writing; }

    void Write(float value);
    void Write(int value);
    void Write(const Vec3& value);
    void Write(const Quat& value);

    // Each read returns false (and leaves out unchanged) when the next value
    // is missing or of another shape, so a short or odd stream is ignored.
    bool Read(float& out);
    bool Read(int& out);
    bool Read(Vec3& out);
    bool Read(Quat& out);

    // For the client: a write pass into target (cleared first, capacity kept),
    // or a read pass over received values.
    void BeginWrite(nlohmann::json& target);
    void BeginRead(const nlohmann::json& values);
    // A read pass over count values still in their msgpack encoding, one
    // after another (a received stream's RelayedStream::values): nothing is
    // decoded ahead and nothing allocated. The bytes must outlive the pass.
    void BeginRead(std::span<const uint8_t> values, size_t count);
    size_t Written() const { return m_Target != nullptr ? m_Target->size() : 0; }

private:
    // The next value as a float or an int, from either kind of read pass.
    bool Peek(size_t& at, float& out) const;
    bool Peek(size_t& at, int& out) const;
    size_t Left() const;
    size_t At() const; // where the next value is, for Peek
    void Advance(size_t values, size_t at);
    template <size_t N> void WriteFloats(const std::array<float, N>& v);
    template <size_t N> bool ReadFloats(std::array<float, N>& v);

    nlohmann::json* m_Target = nullptr;
    const nlohmann::json* m_Reading = nullptr;
    std::span<const uint8_t> m_Encoded; // a read pass over encoded values
    size_t m_EncodedCount = 0;
    size_t m_EncodedPos = 0; // byte offset of the next value
    size_t m_Next = 0;
    bool m_Writing = true;
};

} // namespace netservice
