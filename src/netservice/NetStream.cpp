#include "netservice/NetStream.h"

namespace netservice {

void NetStream::BeginWrite(nlohmann::json& target) {
    m_Writing = true;
    m_Reading = nullptr;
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
    m_Next = 0;
}

void NetStream::Write(float value) {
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
    for (float f : v) {
        Write(f);
    }
}

bool NetStream::Read(float& out) {
    if (m_Reading == nullptr || m_Next >= m_Reading->size() || !(*m_Reading)[m_Next].is_number()) {
        return false;
    }
    out = (*m_Reading)[m_Next++].get<float>();
    return true;
}

bool NetStream::Read(int& out) {
    if (m_Reading == nullptr || m_Next >= m_Reading->size() ||
        !(*m_Reading)[m_Next].is_number_integer()) {
        return false;
    }
    out = (*m_Reading)[m_Next++].get<int>();
    return true;
}

bool NetStream::Read(Vec3& out) {
    return ReadFloats(out);
}
bool NetStream::Read(Quat& out) {
    return ReadFloats(out);
}

template <size_t N> bool NetStream::ReadFloats(std::array<float, N>& v) {
    if (m_Reading == nullptr || m_Next > m_Reading->size() || m_Reading->size() - m_Next < N) {
        return false;
    }
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i) {
        const nlohmann::json& e = (*m_Reading)[m_Next + i];
        if (!e.is_number()) {
            return false;
        }
        values[i] = e.get<float>();
    }
    v = values;
    m_Next += N;
    return true;
}

} // namespace netservice
