/*
 * Turns texture ids into GL textures, loading each PNG on its first request and answering later
 * ones from a vector indexed by id. Unsafe names and failed loads store the shared 1x1 white
 * texture in their slot, so they are not tried again until Clear. Loading and deleting both call
 * GL, so the context has to be current, also when the cache is destroyed.
 */
#include "app/gl/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ContentPaths.h"

#include <stb_image.h>

namespace app {

namespace {
GLuint MakeTexture(int width, int height, const unsigned char* rgba, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // This filter needs the mipmap chain made just above. GL's default minifying filter needs
        // one too, which is why the other branch has to set a plain linear one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}
} // namespace

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (GLuint texture : m_Textures) {
        // Several slots can hold the white texture, so it is skipped here and deleted once, after
        // the loop.
        if (texture != 0 && texture != m_White) {
            glDeleteTextures(1, &texture);
        }
    }
    m_Textures.clear();
    if (m_White != 0) {
        glDeleteTextures(1, &m_White);
        m_White = 0;
    }
}

GLuint TextureCache::White() {
    if (m_White == 0) {
        const unsigned char white[4] = {255, 255, 255, 255};
        m_White = MakeTexture(1, 1, white, false);
    }
    return m_White;
}

GLuint TextureCache::Get(int textureId) {
    if (textureId <= 0) {
        return White();
    }
    const size_t index = static_cast<size_t>(textureId);
    if (index >= m_Textures.size()) {
        // New slots start at 0, not loaded: a first request for id 5 grows an empty vector to six
        // slots.
        m_Textures.resize(index + 1, 0);
    }
    if (m_Textures[index] != 0) {
        return m_Textures[index];
    }
    const std::string& name = engine::TextureNames::Name(textureId);
    // The name becomes part of a file path, so it is checked before the path is built.
    if (!engine::ContentPaths::IsSafeName(name)) {
        engine::Debug::LogFormat("texture '{}': not a texture name", name);
        m_Textures[index] = White();
        return m_Textures[index];
    }
    const std::string path = engine::ContentPaths::Resolve("textures/" + name + ".png");
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, to match the upload format; channels receives
    // the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        engine::Debug::LogFormat("{}: cannot load the texture ({})", path, stbi_failure_reason());
        m_Textures[index] = White();
    } else {
        m_Textures[index] = MakeTexture(width, height, pixels, true);
        // glTexImage2D has already copied the pixels, so the decoded buffer can go.
        stbi_image_free(pixels);
    }
    return m_Textures[index];
}

} // namespace app
