#pragma once

namespace framework {

// Registers the framework's component types with the content registry.
void RegisterFrameworkTypes();

} // namespace framework
