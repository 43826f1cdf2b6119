#include "server/PasswordHash.h"

#include <random>

namespace server {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

} // namespace

PasswordHash PasswordHash::Make(std::string_view password) {
    std::random_device device;
    std::array<uint8_t, 16> salt{};
    for (auto& b : salt) {
        b = static_cast<uint8_t>(device());
    }
    return MakeWithSalt(password, salt);
}

PasswordHash PasswordHash::MakeWithSalt(std::string_view password,
                                        const std::array<uint8_t, 16>& salt) {
    PasswordHash h;
    h.m_Salt = salt;
    h.m_Hash = Pbkdf2Sha256(Bytes(password), salt, kIterations);
    return h;
}

bool PasswordHash::Verify(std::string_view password) const {
    const Digest candidate = Pbkdf2Sha256(Bytes(password), m_Salt, kIterations);
    uint8_t difference = 0;
    for (size_t i = 0; i < candidate.size(); ++i) {
        difference |= static_cast<uint8_t>(candidate[i] ^ m_Hash[i]);
    }
    return difference == 0;
}

} // namespace server
