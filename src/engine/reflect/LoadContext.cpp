#include "engine/reflect/LoadContext.h"

#include "engine/core/Log.h"

namespace engine::reflect {

void LoadContext::Error(std::string_view message) {
    ++m_Errors;
    Debug::LogFormat("{}: {}: {}", file.empty() ? "<memory>" : file,
                     objectPath.empty() ? "/" : objectPath, message);
}

void LoadContext::RunDeferred() {
    // Fixups may defer more work (nested templates); run until none is left.
    while (!m_Deferred.empty()) {
        std::vector<std::function<void()>> batch;
        batch.swap(m_Deferred);
        for (auto& fixup : batch) {
            fixup();
        }
    }
}

} // namespace engine::reflect
