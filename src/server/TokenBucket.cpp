/*
 * Limits rates by refilling on demand: at rate 2 and capacity 10, 3 tokens become 7 after 2
 * seconds.
 */
#include "server/TokenBucket.h"

#include <algorithm>

namespace server {

bool TokenBucket::Take(double cost, double now) {
    if (now > m_Last) {
        m_Tokens = std::min(m_Capacity, m_Tokens + (now - m_Last) * m_Rate);
        m_Last = now;
    }
    if (m_Tokens < cost) {
        return false;
    }
    m_Tokens -= cost;
    return true;
}

} // namespace server
