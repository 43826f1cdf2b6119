/*
 * Turns a password into a self-describing hash string with libsodium and checks passwords against
 * it, failing closed when the library cannot start.
 */
#include "server/PasswordHash.h"

#include <sodium.h>

namespace server {

namespace {

bool SodiumReady() {
    // Initialised once even with several workers calling; sodium_init returns 1 if already done,
    // so only a negative result is failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::optional<PasswordHash> PasswordHash::Make(std::string_view password) {
    if (!SodiumReady()) {
        return std::nullopt;
    }
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimitBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    PasswordHash hash;
    hash.m_Stored = out;
    return hash;
}

bool PasswordHash::Verify(std::string_view password) const {
    // A default-made hash matches no password.
    if (!SodiumReady() || m_Stored.empty()) {
        return false;
    }
    return crypto_pwhash_str_verify(m_Stored.c_str(), password.data(), password.size()) == 0;
}

} // namespace server
