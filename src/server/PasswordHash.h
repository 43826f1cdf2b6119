#pragma once

#include "server/Sha256.h"

#include <array>
#include <string_view>

namespace server {

// A room password as the server keeps it: a random salt and the PBKDF2 of the
// password. The password itself is dropped as soon as this is made.
class PasswordHash {
public:
    static constexpr uint32_t kIterations = 2000;

    static PasswordHash Make(std::string_view password);
    // For tests: a fixed salt.
    static PasswordHash MakeWithSalt(std::string_view password,
                                     const std::array<uint8_t, 16>& salt);

    // Compares in constant time, so the answer's timing tells nothing.
    bool Verify(std::string_view password) const;

private:
    std::array<uint8_t, 16> m_Salt{};
    Digest m_Hash{};
};

} // namespace server
