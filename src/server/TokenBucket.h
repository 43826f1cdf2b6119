#pragma once

namespace server {

// Allows a steady rate with bursts up to capacity. Times in seconds.
class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double ratePerSecond, double capacity, double now)
        : m_Rate(ratePerSecond), m_Capacity(capacity), m_Tokens(capacity), m_Last(now) {}

    // Takes cost tokens when there are that many; false leaves the bucket as is.
    bool Take(double cost, double now);

private:
    double m_Rate = 0;
    double m_Capacity = 0;
    double m_Tokens = 0;
    double m_Last = 0;
};

} // namespace server
