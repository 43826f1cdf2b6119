#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// A room password as the server keeps it: libsodium's Argon2id string (salt
// and cost inside). The password itself is dropped as soon as this is made.
// Each Make or Verify costs a few milliseconds on purpose: call them off the
// serving thread (PasswordWorkers).
class PasswordHash {
public:
    // Argon2id cost: about 1-3 ms per check on a phone-class core; rooms live
    // only as long as the server, the try limits do the rest.
    static constexpr unsigned long long kOpsLimit = 2;
    static constexpr size_t kMemLimitBytes = 1024 * 1024;

    // Empty when libsodium cannot start or is out of memory.
    static std::optional<PasswordHash> Make(std::string_view password);

    // Compares in constant time, so the answer's timing tells nothing.
    bool Verify(std::string_view password) const;

private:
    std::string m_Stored;
};

} // namespace server
