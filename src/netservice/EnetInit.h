#pragma once

namespace netservice {

// ENet's global set-up, done once per process by whoever needs it first.
bool EnsureEnetInitialized();

} // namespace netservice
