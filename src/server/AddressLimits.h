#pragma once

#include "server/TokenBucket.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace server {

// Budgets shared by every connection from one IP address, so opening more
// connections buys no more password guesses or joins. An address is
// forgotten only once it has no peers and its buckets have refilled:
// reconnecting does not reset them.
class AddressLimits {
public:
    struct Rates {
        double passwordTriesPerSecond = 2;
        double passwordTryBurst = 10;
        double joinsPerSecond = 4;
        double joinBurst = 10;
    };

    // The in-process transport's clients: one program, no address budget.
    static constexpr uint32_t kLocal = 0;

    explicit AddressLimits(Rates rates) : m_Rates(rates) {}

    void PeerArrived(uint32_t address, double now);
    void PeerLeft(uint32_t address);
    // Each takes one token when there is one; false means refuse.
    bool TakePasswordTry(uint32_t address, double now);
    bool TakeJoin(uint32_t address, double now);
    // Drops idle addresses; call about once a second.
    void Sweep(double now);
    size_t Tracked() const { return m_Addresses.size(); }

private:
    struct Entry {
        size_t peers = 0;
        TokenBucket passwordTries;
        TokenBucket joins;
        double lastUsed = 0;
    };
    Entry& At(uint32_t address, double now);

    Rates m_Rates;
    std::unordered_map<uint32_t, Entry> m_Addresses;
};

} // namespace server
