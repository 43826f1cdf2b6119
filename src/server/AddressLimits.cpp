/*
 * Keeps a peer count and two token buckets for each address. At creates an entry on first use and
 * stamps it, and Sweep later removes idle ones.
 */
#include "server/AddressLimits.h"

#include <algorithm>

namespace server {

AddressLimits::Entry& AddressLimits::At(uint32_t address, double now) {
    auto [it, added] = m_Addresses.try_emplace(address);
    // Only a new entry gets full-rate buckets; an existing one keeps its spent tokens.
    if (added) {
        it->second.passwordTries =
            TokenBucket(m_Rates.passwordTriesPerSecond, m_Rates.passwordTryBurst, now);
        it->second.joins = TokenBucket(m_Rates.joinsPerSecond, m_Rates.joinBurst, now);
    }
    it->second.lastUsed = std::max(it->second.lastUsed, now);
    return it->second;
}

void AddressLimits::PeerArrived(uint32_t address, double now) {
    ++At(address, now).peers;
}

void AddressLimits::PeerLeft(uint32_t address) {
    // The count is unsigned, so a decrement at zero would wrap and keep the entry forever.
    if (auto it = m_Addresses.find(address); it != m_Addresses.end() && it->second.peers > 0) {
        --it->second.peers;
    }
}

bool AddressLimits::TakePasswordTry(uint32_t address, double now) {
    // The local address returns before At, so it never gets an entry here.
    return address == kLocal || At(address, now).passwordTries.Take(1, now);
}

bool AddressLimits::TakeJoin(uint32_t address, double now) {
    return address == kLocal || At(address, now).joins.Take(1, now);
}

void AddressLimits::Sweep(double now) {
    // Long enough for the emptiest bucket to have filled up again.
    const double refill = std::max(m_Rates.passwordTryBurst / m_Rates.passwordTriesPerSecond,
                                   m_Rates.joinBurst / m_Rates.joinsPerSecond);
    // With the default rates the wait is the larger of 10 / 2 and 10 / 4, so 5 seconds.
    std::erase_if(m_Addresses, [&](const auto& item) {
        return item.second.peers == 0 && now - item.second.lastUsed > refill;
    });
}

} // namespace server
