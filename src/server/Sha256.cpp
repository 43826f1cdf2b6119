/*
 * Computes SHA-256 digests and builds a keyed hash and a password hash on top of them. Update
 * gathers input in a 64-byte buffer and hands each full one to Block, which folds it into the
 * eight state words; Finish pads through that same path and writes the words out. HmacSha256 nests
 * two such hashes, and Pbkdf2Sha256 chains HMACs. An object takes its Updates and then one Finish:
 * nothing resets the state, so the next message needs a new object.
 */
#include "server/Sha256.h"

#include <cstring>

namespace server {
namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay within 1 to 31, since a shift by 32 is undefined.
constexpr uint32_t Rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

} // namespace

Sha256::Sha256()
    : m_State{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Block(const uint8_t* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        // Big-endian whatever the host: bytes 61 62 63 80 (hex) become 0x61626380. Widening first
        // keeps the shift by 24 out of signed int.
        w[i] = (uint32_t{block[i * 4]} << 24) | (uint32_t{block[i * 4 + 1]} << 16) |
               (uint32_t{block[i * 4 + 2]} << 8) | uint32_t{block[i * 4 + 3]};
    }
    // Ascending order matters, as each word needs earlier ones: w[16] comes from w[0], w[1], w[9]
    // and w[14].
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
    uint32_t e = m_State[4], f = m_State[5], g = m_State[6], h = m_State[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const uint32_t ch = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
        const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + maj;
        // Shift from h upwards so that each variable still reads its neighbour's old value; e
        // needs d before d is replaced.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
    m_State[4] += e;
    m_State[5] += f;
    m_State[6] += g;
    m_State[7] += h;
}

void Sha256::Update(std::span<const uint8_t> data) {
    m_Length += data.size();
    size_t i = 0;
    while (i < data.size()) {
        // With 60 bytes buffered, 100 new ones go in as 4, 64 and 32, which hashes two blocks and
        // leaves 32 waiting.
        const size_t take = std::min(data.size() - i, size_t{64} - m_Buffered);
        std::memcpy(m_Buffer.data() + m_Buffered, data.data() + i, take);
        m_Buffered += take;
        i += take;
        if (m_Buffered == 64) {
            Block(m_Buffer.data());
            m_Buffered = 0;
        }
    }
}

Digest Sha256::Finish() {
    // Taken before padding, because Update counts the padding bytes in m_Length too.
    const uint64_t bits = m_Length * 8;
    const uint8_t one = 0x80;
    Update(std::span<const uint8_t>(&one, 1));
    const uint8_t zero = 0;
    // Stops with 8 bytes free for the length. A 60-byte message has 61 after the marker, so three
    // zeros complete that block and 56 more start another.
    while (m_Buffered != 56) {
        Update(std::span<const uint8_t>(&zero, 1));
    }
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    Update(length);
    Digest out{};
    for (int i = 0; i < 8; ++i) {
        out[i * 4] = static_cast<uint8_t>(m_State[i] >> 24);
        out[i * 4 + 1] = static_cast<uint8_t>(m_State[i] >> 16);
        out[i * 4 + 2] = static_cast<uint8_t>(m_State[i] >> 8);
        out[i * 4 + 3] = static_cast<uint8_t>(m_State[i]);
    }
    return out;
}

Digest Sha256::Hash(std::span<const uint8_t> data) {
    Sha256 h;
    h.Update(data);
    return h.Finish();
}

Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message) {
    std::array<uint8_t, 64> block{};
    // A 64-byte key is used as it is; a 65-byte one is replaced by its 32-byte digest, followed by
    // zeros.
    if (key.size() > block.size()) {
        const Digest k = Sha256::Hash(key);
        std::memcpy(block.data(), k.data(), k.size());
    } else if (!key.empty()) {
        std::memcpy(block.data(), key.data(), key.size());
    }
    std::array<uint8_t, 64> pad{};
    for (size_t i = 0; i < pad.size(); ++i) {
        pad[i] = block[i] ^ 0x36;
    }
    Sha256 inner;
    inner.Update(pad);
    inner.Update(message);
    const Digest innerDigest = inner.Finish();
    for (size_t i = 0; i < pad.size(); ++i) {
        pad[i] = block[i] ^ 0x5c;
    }
    Sha256 outer;
    outer.Update(pad);
    outer.Update(innerDigest);
    return outer.Finish();
}

Digest Pbkdf2Sha256(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                    uint32_t iterations) {
    std::array<uint8_t, 128> first{};
    const size_t saltBytes = std::min(salt.size(), first.size() - 4);
    std::memcpy(first.data(), salt.data(), saltBytes);
    // A 16-byte salt puts the index in bytes 16 to 19, so the first HMAC covers 20 bytes.
    first[saltBytes + 3] = 1; // block index 1, big-endian
    Digest u = HmacSha256(password, std::span<const uint8_t>(first.data(), saltBytes + 4));
    Digest out = u;
    // Starts at 1 because the first HMAC is already in out: 3 iterations run this twice.
    for (uint32_t i = 1; i < iterations; ++i) {
        u = HmacSha256(password, u);
        for (size_t k = 0; k < out.size(); ++k) {
            out[k] ^= u[k];
        }
    }
    return out;
}

} // namespace server
