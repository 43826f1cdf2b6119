/*
 * Tells desktop GL from GLES by the driver's version string and picks the matching shader header.
 */
#include "app/gl/GlContext.h"

#include "app/gl/GlApi.h"

#include <cstring>

namespace app {

const char* GlVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? version : "";
}

bool IsGlesContext() {
    // The answer is cached, so the first call needs a current context.
    static const bool gles = std::strncmp(GlVersion(), "OpenGL ES", 9) == 0;
    return gles;
}

const char* ShaderHeader() {
    return IsGlesContext() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           : "#version 330 core\n";
}

} // namespace app
