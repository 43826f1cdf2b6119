/*
 * Lets a Connection query or drop its handler through a weak owner, locked so that it outlives the
 * call.
 */
#include "engine/core/Signal.h"

namespace engine {

bool Connection::IsConnected() const {
    const std::shared_ptr<SlotOwner> owner = m_Owner.lock();
    return owner != nullptr && owner->IsConnected(m_Id);
}

void Connection::Disconnect() {
    if (const std::shared_ptr<SlotOwner> owner = m_Owner.lock()) {
        owner->Disconnect(m_Id);
    }
    m_Owner.reset();
    m_Id = 0;
}

} // namespace engine
