#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace server {

using Digest = std::array<uint8_t, 32>;

// SHA-256 (FIPS 180-4), incremental.
class Sha256 {
public:
    Sha256();
    void Update(std::span<const uint8_t> data);
    Digest Finish();

    static Digest Hash(std::span<const uint8_t> data);

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> m_State;
    std::array<uint8_t, 64> m_Buffer{};
    size_t m_Buffered = 0;
    uint64_t m_Length = 0;
};

// HMAC-SHA256 (RFC 2104) and PBKDF2-HMAC-SHA256 (RFC 8018) with one block of
// output, which is all a password check needs.
Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message);
Digest Pbkdf2Sha256(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                    uint32_t iterations);

} // namespace server
