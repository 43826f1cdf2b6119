#pragma once

#include "netservice/NetTypes.h"

#include <nlohmann/json.hpp>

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
    size_t Written() const { return m_Target != nullptr ? m_Target->size() : 0; }

private:
    template <size_t N> void WriteFloats(const std::array<float, N>& v);
    template <size_t N> bool ReadFloats(std::array<float, N>& v);

    nlohmann::json* m_Target = nullptr;
    const nlohmann::json* m_Reading = nullptr;
    size_t m_Next = 0;
    bool m_Writing = true;
};

} // namespace netservice
