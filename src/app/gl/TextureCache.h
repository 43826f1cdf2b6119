#pragma once

#include "app/gl/GlApi.h"

#include <vector>

namespace app {

// GL textures by texture id (engine::TextureNames): content/textures/<name>.png
// loaded on first use. Id 0 and any texture that fails to load (logged
// once) read as plain white, so the material colour shows alone.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint Get(int textureId);
    void Clear();

private:
    GLuint White();

    GLuint m_White = 0;
    std::vector<GLuint> m_Textures; // by id; 0 = not loaded yet
};

} // namespace app
