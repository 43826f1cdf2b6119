#pragma once

namespace framework {

// What the motor needs of a network view on its object: whether the local
// player owns this copy. A game component that wraps the networking
// service's view implements it; the motor finds it when it starts.
class NetworkOwner {
public:
    virtual ~NetworkOwner() = default;
    virtual bool IsMine() const = 0;
};

} // namespace framework
